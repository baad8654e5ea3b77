/*
 * Reads JSON into C++ values through FieldCodec and writes them back, checking the values, the
 * error texts and what a refused read leaves behind. CameraArg plays the part of a user-defined
 * record: its Visit names each member once, and the codec uses that for both directions. Each test
 * hands the codec a TestContext, which gathers the errors.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ContentEvent.h"
#include "engine/content/FieldCodec.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/FieldContextStub.h"

using namespace engine;

namespace {

// A stand-in for the prefab reader: records errors with the pointer in hand.
// Error lines carry the pointer steps, as the prefab loader's do.
struct TestContext : enginetest::FieldContextStub {
    TestContext() : FieldContextStub(true) {}
};

struct CameraArg {
    Vec3 Position{0, 0, 0};
    float Fov = 60;
    std::vector<int> Levels;
    template <class V>
    void Visit(V& v) {
        v("Position", Position);
        v("Fov", Fov);
        v("Levels", Levels);
    }
};

TEST(Codec, RecordsReadAnyOrderAndKeepDefaultsForMissingMembers) {
    TestContext ctx;
    std::vector<CameraArg> args;
    Json j = Json::parse(R"([{"Fov": 40, "Position": [1, 2, 3]}, {"Levels": [1, 2]}])");
    ASSERT_TRUE(FieldCodec<std::vector<CameraArg>>::Read(j, args, ctx));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0].Position, Vec3(1, 2, 3));
    EXPECT_EQ(args[0].Fov, 40);
    EXPECT_EQ(args[1].Fov, 60);
    EXPECT_EQ(args[1].Levels, (std::vector<int>{1, 2}));
    // Written back in declaration order.
    EXPECT_EQ(FieldCodec<CameraArg>::Write(args[0], ctx).dump(), R"({"Position":[1.0,2.0,3.0],"Fov":40.0,"Levels":[]})");
}

TEST(Codec, ErrorsNameThePointerOfTheBadValue) {
    struct Case {
        const char* Json;
        const char* Error;
    };
    const Case cases[] = {
        {R"([{"Fov": "wide"}])", "/0/Fov: expected a number"},
        {R"([{}, {"Position": [1, 2]}])", "/1/Position: expected an array of 3 numbers"},
        {R"([{"Levels": [1, 2.5]}])", "/0/Levels/1: expected a whole number"},
        {R"([{"Zoom": 2}])", "unknown member \"Zoom\""},
        {R"({"Fov": 1})", "expected an array"},
    };
    for (const Case& c : cases) {
        TestContext ctx;
        // Fov 7 differs from the default of 60, so both a half-finished read and a reset to
        // defaults would show. In the second case record 0 is fine and record 1 fails, and still
        // the list must stay as it was.
        std::vector<CameraArg> args(1);
        args[0].Fov = 7;
        EXPECT_FALSE(FieldCodec<std::vector<CameraArg>>::Read(Json::parse(c.Json), args, ctx)) << c.Json;
        ASSERT_EQ(ctx.Errors.size(), 1u) << c.Json;
        EXPECT_NE(ctx.Errors[0].find(c.Error), std::string::npos) << ctx.Errors[0];
        EXPECT_EQ(args.size(), 1u); // a failed read leaves the field as it was
        EXPECT_EQ(args[0].Fov, 7);
    }
}

TEST(Codec, ColoursAndNamedEnums) {
    TestContext ctx;
    Color c;
    // The digit pairs are red, green, blue and alpha: 80 is 128 and 40 is 64, each taken over 255.
    ASSERT_TRUE(FieldCodec<Color>::Read(Json("#FF800040"), c, ctx));
    EXPECT_NEAR(c.G, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(c.A, 64 / 255.0f, 1e-6f);
    // Three numbers leave out alpha, which becomes 1 rather than keeping the 64 / 255 from the
    // read above.
    ASSERT_TRUE(FieldCodec<Color>::Read(Json::parse("[0.5, 0.25, 1]"), c, ctx));
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_FALSE(FieldCodec<Color>::Read(Json("#GG0000"), c, ctx));

    MeshShape shape = MeshShape::Box;
    ASSERT_TRUE(FieldCodec<MeshShape>::Read(Json("Capsule"), shape, ctx));
    EXPECT_EQ(shape, MeshShape::Capsule);
    EXPECT_EQ(FieldCodec<MeshShape>::Write(MeshShape::Cone, ctx), Json("Cone"));
    EXPECT_FALSE(FieldCodec<MeshShape>::Read(Json("Teapot"), shape, ctx));
    EXPECT_EQ(shape, MeshShape::Capsule);
}

TEST(Codec, IntegersOutOfRangeAreRefused) {
    TestContext ctx;
    int value = 3;
    // This is 2^32, whose low 32 bits are 0, so a plain cast to int would silently put 0 in place
    // of the 3.
    EXPECT_FALSE(FieldCodec<int>::Read(Json(4294967296LL), value, ctx));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(FieldCodec<int>::Read(Json(-2147483648LL), value, ctx));
    EXPECT_EQ(value, INT32_MIN);
}

} // namespace
