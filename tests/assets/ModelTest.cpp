// glTF binary models: what the loader makes of a file (frame, winding, colours, node
// transforms, missing normals), how it refuses bad bytes, and that every shipped model loads.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Model.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A .glb with one triangle in the plane z = 0, facing +z in glTF's frame (counter-clockwise
// seen from +z), optionally with normals, vertex colours, a material and a node transform;
// plain (float) or quantised (KHR_mesh_quantization: 16-bit positions scaled by the node,
// 8-bit normals); `Edit` changes the document before it is written.
struct GlbFile {
    // The tests below fill this struct by position, so a field added or moved here shifts their
    // braces.
    bool Normals = true;
    bool Colours = true;
    std::vector<double> BaseColour;  // the material's factor, when given
    std::vector<double> Translation; // the node's, when given
    bool Quantised = false;
    std::function<void(nlohmann::json&)> Edit;
    // Lays out the binary data first, because the JSON has to state its offsets and lengths, and
    // writes the header last, because that needs both sizes. The data is positions, normals,
    // colours in that order: 36 + 36 + 12 = 84 bytes as floats, 24 + 12 + 12 = 48 quantised. Tests
    // that patch bytes count on this order.
    std::string Build() const {
        std::string bin;
        auto put = [&](const void* p, size_t n) { bin.append(static_cast<const char*>(p), n); };
        // Quantised positions: 0 or 2 in 16 bits, halved by the node's scale (each padded to 8 bytes).
        const std::int16_t shortPositions[] = {0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0};
        const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        if (Quantised) put(shortPositions, sizeof shortPositions);
        else put(positions, sizeof positions);
        const size_t positionBytes = bin.size();
        size_t normalsAt = bin.size();
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        // As a normalised byte 127 stands for 1, so these are the same +z normals as above, with a
        // fourth byte of padding in each.
        const std::int8_t byteNormals[] = {0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0};
        if (Normals && Quantised) put(byteNormals, sizeof byteNormals);
        else if (Normals) put(normals, sizeof normals);
        const size_t normalBytes = bin.size() - normalsAt;
        size_t coloursAt = bin.size();
        const std::uint8_t colours[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        if (Colours) put(colours, sizeof colours);
        while (bin.size() % 4) bin.push_back('\0');

        nlohmann::json attributes = {{"POSITION", 0}};
        // json::array keeps this a list whatever is in it; a bare braced list of pairs that begin
        // with a string would become an object. The position view and accessor are number 0, which
        // the edits in the tests rely on.
        nlohmann::json views = nlohmann::json::array({{{"buffer", 0}, {"byteOffset", 0}, {"byteLength", positionBytes}}});
        nlohmann::json accessors = nlohmann::json::array(
            {{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}, {"min", {0, 0, 0}}, {"max", {1, 1, 0}}}});
        if (Quantised) {
            // Three 16-bit numbers take 6 bytes, padded to 8. Without the stride a reader would
            // take the padding for the next x.
            views[0]["byteStride"] = 8;
            accessors[0]["componentType"] = 5122;
            // The limits are in stored units, before the node's scale: 2 here becomes 1 in the
            // model.
            accessors[0]["max"] = {2, 2, 0};
        }
        if (Normals) {
            // The size before the push is the index the new accessor will get. Colours do the
            // same, so they are accessor 2 after normals and accessor 1 without them.
            attributes["NORMAL"] = accessors.size();
            views.push_back({{"buffer", 0}, {"byteOffset", normalsAt}, {"byteLength", normalBytes}});
            // Here the view has already been pushed, hence the - 1.
            accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}});
            if (Quantised) {
                views.back()["byteStride"] = 4;
                accessors.back()["componentType"] = 5120;
                accessors.back()["normalized"] = true;
            }
        }
        if (Colours) {
            attributes["COLOR_0"] = accessors.size();
            views.push_back({{"buffer", 0}, {"byteOffset", coloursAt}, {"byteLength", 12}});
            accessors.push_back(
                {{"bufferView", views.size() - 1}, {"componentType", 5121}, {"normalized", true}, {"count", 3}, {"type", "VEC4"}});
        }
        nlohmann::json primitive = {{"attributes", attributes}};
        nlohmann::json doc = {{"asset", {{"version", "2.0"}}}, {"scene", 0}, {"scenes", {{{"nodes", {0}}}}},
                              {"meshes", {{{"primitives", {primitive}}}}}, {"buffers", {{{"byteLength", bin.size()}}}},
                              {"bufferViews", views}, {"accessors", accessors}};
        nlohmann::json node = {{"mesh", 0}};
        if (!Translation.empty()) node["translation"] = Translation;
        if (Quantised) {
            // 2 * 0.5 = 1, so the quantised triangle is the same size as the float one and both
            // forms can share their expected values.
            node["scale"] = {0.5, 0.5, 0.5};
            doc["extensionsUsed"] = {"KHR_mesh_quantization"};
            doc["extensionsRequired"] = {"KHR_mesh_quantization"};
        }
        doc["nodes"] = nlohmann::json::array({node});
        if (!BaseColour.empty()) {
            doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", BaseColour}}}}};
            doc["meshes"][0]["primitives"][0]["material"] = 0;
        }
        // Runs on the finished document but before it is dumped and measured. The chunk and header
        // lengths therefore fit the edited JSON, and a broken case fails for its own edit and not
        // for a wrong length. The binary data stays as it was.
        if (Edit) Edit(doc);
        std::string json = doc.dump();
        while (json.size() % 4) json.push_back(' ');
        std::string out;
        // Copies the number as it lies in memory. glTF wants little-endian, so the builder relies
        // on a little-endian host.
        auto u32 = [&](std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        u32(0x46546C67);
        u32(2);
        // The total counts everything: the 12-byte file header, then two chunks, each with 8 bytes
        // of length and type before its data.
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(json.size()));
        u32(0x4E4F534A);
        out += json;
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942);
        out += bin;
        return out;
    }
};

// The facing of a triangle by our winding rule (the one the shapes follow).
Vec3 Facing(const Model& m, size_t first) {
    // `first` is a place in Indices, not a triangle number: triangle n starts at 3 * n. The
    // triangle must have some area, since normalising a zero cross product gives NaN.
    const Vec3 a = m.Vertices[m.Indices[first]].Position, b = m.Vertices[m.Indices[first + 1]].Position,
               c = m.Vertices[m.Indices[first + 2]].Position;
    return glm::normalize(glm::cross(b - a, c - a));
}

TEST(Models, ATriangleKeepsItsFacingAndIsMirroredIntoOurFrame) {
    for (bool quantised : {false, true}) {
        GlbFile file;
        file.Quantised = quantised;
        auto m = LoadModelGlb(file.Build(), "Models/One.glb");
        ASSERT_TRUE(m) << "quantised " << quantised;
        ASSERT_EQ(m->Triangles(), 1);
        // glTF's +x is our -x; up and forward stay.
        EXPECT_FLOAT_EQ(m->BoundsLow.x, -1) << "quantised " << quantised;
        // Negating x also swaps the ends of the range: 0..1 becomes -1..0.
        EXPECT_FLOAT_EQ(m->BoundsHigh.x, 0) << "quantised " << quantised;
        EXPECT_FLOAT_EQ(m->BoundsHigh.y, 1) << "quantised " << quantised;
        // Still facing +z, by the normals and by the winding both.
        EXPECT_NEAR(m->Vertices[0].Normal.z, 1, 1e-6);
        // Mirroring x alone would turn the triangle over: its edges become (-1, 0, 0) and (0, 1,
        // 0), whose cross product is -z. Expecting +1 means the loader must also reverse the order
        // of the corners.
        EXPECT_NEAR(Facing(*m, 0).z, 1, 1e-6);
        EXPECT_NEAR(m->Vertices[0].Colour.x, 1, 1e-6);
        EXPECT_NEAR(m->Vertices[0].Colour.y, 0, 1e-6);
    }
}

TEST(Models, ColoursNodeTransformsAndMissingNormalsAreBakedIn) {
    struct Case {
        const char* What;
        GlbFile File;
        Vec4 Colour;
        float LowX;
    };
    // The vertex colours are pure red, so a factor of (0.5, 1, 1, 1) gives (0.5, 0, 0, 1). The
    // moved node takes x = 1 to 3, which is -3 once mirrored; a loader that mirrored before moving
    // would put the low end at 1 instead.
    const Case cases[] = {
        {"material only", {true, false, {0, 0.5, 1, 1}, {}, false, {}}, {0, 0.5f, 1, 1}, -1},
        {"vertex colour times material", {true, true, {0.5, 1, 1, 1}, {}, false, {}}, {0.5f, 0, 0, 1}, -1},
        {"neither: white", {true, false, {}, {}, false, {}}, {1, 1, 1, 1}, -1},
        {"moved node", {true, true, {}, {2, 0, 0}, false, {}}, {1, 0, 0, 1}, -3},
        {"no normals: the facet's", {false, true, {}, {}, false, {}}, {1, 0, 0, 1}, -1},
    };
    // Each case as an artist's plain export and as the generator's quantised file.
    for (bool quantised : {false, true}) {
        // Taken by copy because the next line changes it.
        for (Case c : cases) {
            c.File.Quantised = quantised;
            auto m = LoadModelGlb(c.File.Build(), "Models/Case.glb");
            ASSERT_TRUE(m) << c.What << ", quantised " << quantised;
            // The length of the four-part difference checks alpha together with the colour.
            EXPECT_NEAR(glm::length(m->Vertices[0].Colour - c.Colour), 0, 1e-5) << c.What << ", quantised " << quantised;
            EXPECT_FLOAT_EQ(m->BoundsLow.x, c.LowX) << c.What << ", quantised " << quantised;
            EXPECT_NEAR(m->Vertices[0].Normal.z, 1, 1e-5) << c.What << ", quantised " << quantised;
        }
    }
}

TEST(Models, SignedNormalisedNumbersAreReadSignedAndReachMinusOne) {
    // The binary chunk: 24 bytes of positions, 12 of normals, 12 of colours.
    auto binaryOf = [](const std::string& bytes) { return bytes.size() - 24 - 12 - 12; };
    // An 8-bit normal of -127 (and -128, glTF's second code for -1) points straight down -z.
    for (int code : {-127, -128}) {
        GlbFile file;
        file.Quantised = true;
        std::string bytes = file.Build();
        const size_t bin = binaryOf(bytes);
        // Normals start after the 24 bytes of positions and are 4 bytes apart with z third, so
        // this writes bytes 26, 30 and 34 of the chunk. -128 / 127 is about -1.008 and has to be
        // clamped to -1.
        for (size_t k = 0; k < 3; ++k) bytes[bin + 24 + k * 4 + 2] = static_cast<char>(code);
        auto m = LoadModelGlb(bytes, "Models/Down.glb");
        ASSERT_TRUE(m) << code;
        EXPECT_NEAR(m->Vertices[0].Normal.z, -1, 1e-6) << code;
    }
    // A normalised 16-bit position of -32768 is -1, not a little past it: one vertex at glTF's
    // x = -1 is our x = +1 exactly.
    GlbFile file;
    file.Quantised = true;
    file.Edit = [](nlohmann::json& d) {
        d["accessors"][0]["normalized"] = true;
        // Takes away the usual halving, so the decoded number reaches the bounds unscaled.
        d["nodes"][0]["scale"] = {1, 1, 1};
    };
    std::string bytes = file.Build();
    const size_t bin = binaryOf(bytes);
    // Byte 8 is the x of the second vertex, low byte first: 00 80 is -32768. Divided by 32767 that
    // is -1.00003, which EXPECT_FLOAT_EQ would tell apart from -1.
    bytes[bin + 8] = '\0';
    bytes[bin + 9] = static_cast<char>(0x80);
    auto m = LoadModelGlb(bytes, "Models/Edge.glb");
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(m->BoundsHigh.x, 1);
    // The other two vertices keep x = 0. The accessor still claims a range of 0 to 2, so the
    // expected bounds have to come from the vertices themselves.
    EXPECT_FLOAT_EQ(m->BoundsLow.x, 0);
}

TEST(Models, BadBytesGiveNoModelAndOneLineNamingTheFile) {
    const std::string good = GlbFile{}.Build();
    // Byte 8 is the lowest byte of the total length. The true total is a multiple of 4, since both
    // chunks are padded to 4, so a length whose low byte is 1 cannot match it.
    std::string wrongLength = good;
    wrongLength[8] = 1; // the header's total length no longer matches
    // Built quantised, so extensionsRequired already lists one extension the loader accepts and
    // the added name is what makes it refuse.
    auto edited = [](std::function<void(nlohmann::json&)> edit) {
        GlbFile file;
        file.Quantised = true;
        file.Edit = std::move(edit);
        return file.Build();
    };
    // Each edit spoils one thing in a file that otherwise loads. The node that is its own child
    // would send a plain walk of the tree round without end. Index accessor 0 holds VEC3
    // positions, not single whole numbers. A count of "three" makes nlohmann::json throw when
    // asked for a number, and that too must end as a log line and not leave the loader.
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"not glTF", "PNG and other things, long enough to have a header"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"wrong length", wrongLength},
        {"json glTF, not binary", "{\"asset\":{\"version\":\"2.0\"}}"},
        {"an extension it cannot read", edited([](nlohmann::json& d) { d["extensionsRequired"].push_back("KHR_draco_mesh_compression"); })},
        {"a buffer in another file", edited([](nlohmann::json& d) { d["buffers"][0]["uri"] = "town.bin"; })},
        {"a buffer longer than the chunk", edited([](nlohmann::json& d) { d["buffers"][0]["byteLength"] = 4096; })},
        {"a node names no mesh", edited([](nlohmann::json& d) { d["nodes"][0]["mesh"] = 7; })},
        {"a node is its own child", edited([](nlohmann::json& d) { d["nodes"][0]["children"] = {0}; })},
        {"positions in two numbers", edited([](nlohmann::json& d) { d["accessors"][0]["type"] = "VEC2"; })},
        {"indices that are positions", edited([](nlohmann::json& d) { d["meshes"][0]["primitives"][0]["indices"] = 0; })},
        {"mistyped fields", edited([](nlohmann::json& d) { d["accessors"][0]["count"] = "three"; })},
    };
    for (const auto& c : cases) {
        LogCapture log;
        EXPECT_FALSE(LoadModelGlb(c.Bytes, "Models/Broken.glb")) << c.What;
        // One line exactly: a second message for the same fault fails as surely as silence.
        ASSERT_EQ(log.Lines().size(), 1u) << c.What;
        EXPECT_TRUE(log.Contains("Models/Broken.glb")) << c.What;
    }
}

TEST(Models, AnAccessorPastItsBufferIsRefused) {
    // A position accessor that claims more vertices than its buffer holds.
    std::string bytes = GlbFile{true, false, {}, {}, false, {}}.Build();
    // nlohmann::json writes keys in alphabetical order, so count comes right before max. Of the
    // accessors only the position one has a max, so the text matches that one and not the normals.
    const std::string from = "\"count\":3,\"max\"";
    size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos);
    // The new text is as long as the old, so the lengths in the header stay right. Nine positions
    // need 9 * 12 = 108 bytes; the view has 36 and the whole chunk 72.
    bytes.replace(at, from.size(), "\"count\":9,\"max\"");
    LogCapture log;
    EXPECT_FALSE(LoadModelGlb(bytes, "Models/Long.glb"));
    EXPECT_TRUE(log.Contains("Models/Long.glb"));
}

// Three elements need 8 + 8 + 6 = 22 bytes of a 24-byte view. Four need 30, a view of 21 is one
// short, and starting 4 late needs 26. Counted at 6 bytes an element without the padding, these
// would be 24, 18 and 22 and would wrongly fit. A stride of 4 is less than the 6 bytes of one
// element, and offset 4000 lies outside a chunk of 48.
TEST(Models, AQuantisedAccessorPastItsBufferIsRefused) {
    // Quantised elements are padded (8 bytes for three 16-bit numbers): the checks must use
    // the stride, not the numbers' own size.
    const struct {
        const char* What;
        std::function<void(nlohmann::json&)> Edit;
    } cases[] = {
        {"one vertex too many", [](nlohmann::json& d) { d["accessors"][0]["count"] = 4; }},
        {"the view shorter than its stride needs", [](nlohmann::json& d) { d["bufferViews"][0]["byteLength"] = 21; }},
        {"the accessor starting late in its view", [](nlohmann::json& d) { d["accessors"][0]["byteOffset"] = 4; }},
        {"a stride under the element", [](nlohmann::json& d) { d["bufferViews"][0]["byteStride"] = 4; }},
        {"the view past the chunk", [](nlohmann::json& d) { d["bufferViews"][0]["byteOffset"] = 4000; }},
    };
    for (const auto& c : cases) {
        GlbFile file;
        file.Quantised = true;
        file.Edit = c.Edit;
        LogCapture log;
        EXPECT_FALSE(LoadModelGlb(file.Build(), "Models/Long.glb")) << c.What;
        ASSERT_EQ(log.Lines().size(), 1u) << c.What;
        EXPECT_TRUE(log.Contains("Models/Long.glb")) << c.What;
        // The reason is checked as well, so a case refused on other grounds does not pass.
        EXPECT_TRUE(log.Contains("past the end of its buffer")) << c.What;
    }
}

TEST(Models, EveryShippedModelLoadsWithColourAndASensibleSize) {
    // Without the variable the path is relative, so the test must then run from the source root.
    const char* source = std::getenv("SCHOOLRUN_SOURCE");
    fs::path root = fs::path(source ? source : ".") / "content/Models";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".glb") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto m = LoadModelGlb(bytes.str(), entry.path().string());
        ASSERT_TRUE(m) << entry.path();
        ++count;
        Vec3 size = m->BoundsHigh - m->BoundsLow;
        EXPECT_GT(glm::length(size), 0.05f) << entry.path();
        EXPECT_LT(glm::length(size), 6.0f) << entry.path() << ": larger than a town cell and a half";
        bool coloured = false;
        for (const ModelVertex& v : m->Vertices) {
            // Distance from white, alpha left out. One vertex more than 0.05 away is enough for
            // the model to count as coloured.
            coloured = coloured || glm::length(Vec3(v.Colour) - Vec3(1)) > 0.05f;
            EXPECT_NEAR(glm::length(v.Normal), 1, 1e-3) << entry.path();
        }
        EXPECT_TRUE(coloured) << entry.path() << " is white all over: its colours are missing";
        // Closed pieces: each face looks outward, so no face's winding disagrees with its normal.
        for (size_t i = 0; i + 2 < m->Indices.size(); i += 3) {
            Vec3 f = glm::cross(m->Vertices[m->Indices[i + 1]].Position - m->Vertices[m->Indices[i]].Position,
                                m->Vertices[m->Indices[i + 2]].Position - m->Vertices[m->Indices[i]].Position);
            // A sliver this thin has no dependable direction, and normalising it would compare
            // noise.
            if (glm::length(f) < 1e-7f) continue;
            // Above 0.5 means within 60 degrees. That leaves room for smoothed normals, which lean
            // away from the face, while a reversed face comes out negative. Only the first
            // corner's normal is compared.
            ASSERT_GT(glm::dot(glm::normalize(f), m->Vertices[m->Indices[i]].Normal), 0.5f) << entry.path() << " triangle " << i / 3;
        }
    }
    // Keeps the test from passing on a folder that is empty or mostly missing, where the loop
    // would check little or nothing.
    EXPECT_GE(count, 20);
}

} // namespace
