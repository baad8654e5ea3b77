// Draw submission in process, on a hidden window: the counters, culling in both passes, and
// merged static batches drawing the same picture as the plain path (compared by properties
// of two live pictures, never against a stored image). The CPU side (frustum, shadow room,
// batch membership) is checked without drawing.

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/render/GameRun.h"
#include "tests/render/HiddenWindow.h"

namespace {

using namespace engine;
constexpr int Width = 270, Height = 480;

// Pixels whose colour (alpha aside) is not the same in both pictures.
long long DifferingPixels(const ImageData& a, const ImageData& b) {
    long long differing = 0;
    for (size_t i = 0; i + 2 < a.Pixels.size(); i += 4) {
        if (a.Pixels[i] != b.Pixels[i] || a.Pixels[i + 1] != b.Pixels[i + 1] || a.Pixels[i + 2] != b.Pixels[i + 2]) {
            ++differing;
        }
    }
    return differing;
}

// ---- without drawing ----------------------------------------------------------------------

TEST(Culling, TheFrustumKeepsWhatItSeesAndWhatCrossesItsEdges) {
    // Looking along +z from the origin, 90 degrees, near 1, far 100.
    Mat4 clip = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, 1.0f, 100.0f);
    Frustum view(clip);
    struct Case {
        const char* Name;
        WorldBox Box;
        bool Seen;
    };
    const Case cases[] = {
        {"ahead", {{-1, -1, 9}, {1, 1, 11}}, true},
        {"behind", {{-1, -1, -11}, {1, 1, -9}}, false},
        {"beyond the far plane", {{-1, -1, 101}, {1, 1, 103}}, false},
        {"wholly to the right", {{12, -1, 9}, {14, 1, 11}}, false},
        {"across the right edge", {{9, -1, 9}, {14, 1, 11}}, true},
        {"above", {{-1, 30, 9}, {1, 32, 11}}, false},
        {"around the eye", {{-5, -5, -5}, {5, 5, 5}}, true},
        {"empty", WorldBox{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(view.Sees(c.Box), c.Seen) << c.Name;
    EXPECT_TRUE(Frustum().Sees({{1e6f, 0, 0}, {1e6f + 1, 1, 1}})) << "no matrix: everything";
}

TEST(Culling, AShadowRoomReachesTheGroundAlongTheLight) {
    WorldBox tower{{0, 0, 0}, {1, 10, 1}};
    Vec3 slanted = glm::normalize(Vec3(1, -1, 0)); // 45 degrees towards +x
    WorldBox room = ShadowRoom(tower, slanted, 0);
    EXPECT_NEAR(room.High.x, 11, 1e-4f) << "the top's shadow lands 10 units along x";
    EXPECT_NEAR(room.Low.y, 0, 1e-4f);
    EXPECT_NEAR(room.Low.x, 0, 1e-4f);
    WorldBox straight = ShadowRoom(tower, {0, -1, 0}, -2);
    EXPECT_NEAR(straight.High.x, 1, 1e-4f);
    EXPECT_NEAR(straight.Low.y, -2, 1e-4f);
    WorldBox level = ShadowRoom(tower, {1, 0, 0}, 0);
    EXPECT_GT(level.High.x, 1e20f) << "a light along the horizon: the shadow may fall anywhere";
}

// A world with boxes; the batches read it without a GPU.
struct BatchRig {
    BatchRig()
        : batches([this](const MeshRenderer& m) {
              const ShapeMesh& s = m.Shape == MeshShape::Plane ? plane : box;
              return MeshSource{&s.Vertices, &s.Indices, m.Shape == MeshShape::Plane ? Vec3(-5, 0, -5) : Vec3(-0.5f),
                                m.Shape == MeshShape::Plane ? Vec3(5, 0, 5) : Vec3(0.5f), m.Shape == MeshShape::Plane};
          }) {
        batches.StillFrames = 3;
    }
    MeshRenderer* Add(const char* name, Vec3 at, Color colour = {1, 0, 0, 1}) {
        Node* n = world.CreateNode(name);
        n->SetPosition(at);
        auto* m = n->AddComponent<MeshRenderer>();
        m->BaseColor = colour;
        return m;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) batches.Gather(world);
    }
    World world;
    ShapeMesh box = BuildShapeMesh(MeshShape::Box);
    ShapeMesh plane = BuildShapeMesh(MeshShape::Plane);
    MeshBatches batches;
};

TEST(Batches, StillMeshesJoinAndAnyChangeTakesThemOut) {
    BatchRig rig;
    MeshRenderer* a = rig.Add("a", {0, 0, 0});
    MeshRenderer* b = rig.Add("b", {2, 0, 0});
    rig.Add("far", {100, 0, 0});
    rig.Frames(3);
    EXPECT_EQ(rig.batches.MergedCount(), 0) << "not yet still long enough";
    EXPECT_EQ(rig.batches.Moving().size(), 3u);
    rig.Frames(1);
    EXPECT_EQ(rig.batches.MergedCount(), 3);
    EXPECT_TRUE(rig.batches.Moving().empty());
    int withMembers = 0, triangles = 0;
    for (const StaticBatch& batch : rig.batches.Batches()) {
        withMembers += batch.Members > 0;
        triangles += static_cast<int>(batch.Indices.size() / 3);
    }
    EXPECT_EQ(withMembers, 2) << "two patches of ground: near the origin, and far away";
    EXPECT_EQ(triangles, 3 * static_cast<int>(rig.box.Indices.size() / 3));

    struct Change {
        const char* Name;
        std::function<void()> Do;
    };
    const Change changes[] = {
        {"moved", [&] { a->GetNode().Translate({0, 1, 0}); }},
        {"recoloured", [&] { a->BaseColor = {0, 1, 0, 1}; }},
        {"shadow switched off", [&] { a->CastShadows = false; }},
        {"disabled", [&] { a->SetEnabled(false); }},
        {"node deactivated", [&] { a->GetNode().SetActive(false); }},
    };
    for (const Change& c : changes) {
        rig.Frames(100); // every mesh merged again, however long it has to wait
        ASSERT_EQ(rig.batches.MergedCount(), a->IsActiveAndEnabled() ? 3 : 2) << c.Name;
        a->SetEnabled(true);
        a->GetNode().SetActive(true);
        rig.Frames(100);
        ASSERT_EQ(rig.batches.MergedCount(), 3) << c.Name;
        std::uint64_t rebuilds = rig.batches.Rebuilds();
        c.Do();
        rig.Frames(1);
        EXPECT_EQ(rig.batches.MergedCount(), 2) << c.Name << ": it left its batch";
        EXPECT_EQ(rig.batches.Rebuilds(), rebuilds + 1) << c.Name << ": only its batch is baked again";
        bool listed = false;
        for (const MeshDraw& d : rig.batches.Moving()) listed |= d.Renderer == a;
        EXPECT_EQ(listed, a->IsActiveAndEnabled()) << c.Name;
    }
    // One that keeps moving never joins; the others stay merged and are not baked again.
    a->GetNode().SetActive(true);
    rig.Frames(100);
    std::uint64_t rebuilds = rig.batches.Rebuilds();
    for (int i = 0; i < 50; ++i) {
        b->GetNode().Translate({0.01f, 0, 0});
        rig.Frames(1);
    }
    EXPECT_EQ(rig.batches.Rebuilds(), rebuilds + 1) << "one rebuild when it started moving";
    EXPECT_EQ(rig.batches.MergedCount(), 2);
}

// A kept picture is drawn again only where a mesh changed: the stream marks what moved since
// the last frame, and Changed() holds where a mesh was before it moved or vanished.
TEST(Batches, OnlyWhatChangedSinceTheLastFrameIsMarkedAndItsOldPlaceReported) {
    BatchRig rig;
    rig.batches.StillFrames = 1000; // nothing joins: every mesh stays in the stream
    MeshRenderer* a = rig.Add("a", {0, 0, 0});
    MeshRenderer* b = rig.Add("b", {5, 0, 0});
    auto moved = [&](const MeshRenderer* m) {
        for (const MeshDraw& d : rig.batches.Moving()) {
            if (d.Renderer == m) return d.Moved;
        }
        ADD_FAILURE() << m->GetNode().Name() << " is not in the stream";
        return false;
    };
    auto reported = [&](float x) {
        for (const MeshBatches::Change& c : rig.batches.Changed()) {
            if (std::abs((c.Box.Low.x + c.Box.High.x) * 0.5f - x) < 1e-4f) return true;
        }
        return false;
    };
    rig.Frames(1);
    EXPECT_TRUE(moved(a) && moved(b)) << "new meshes";
    EXPECT_TRUE(rig.batches.Changed().empty()) << "no place to clear yet";
    rig.Frames(1);
    EXPECT_FALSE(moved(a) || moved(b)) << "both as they were";
    a->GetNode().Translate({1, 0, 0});
    rig.Frames(1);
    EXPECT_TRUE(moved(a));
    EXPECT_FALSE(moved(b));
    EXPECT_TRUE(reported(0)) << "where it was";
    b->SetEnabled(false);
    rig.Frames(1);
    EXPECT_FALSE(moved(a)) << "stopped";
    EXPECT_TRUE(reported(5)) << "a mesh no longer drawn leaves its place";
}

TEST(Batches, ABakedMeshKeepsItsPlaceColourAndWinding) {
    BatchRig rig;
    MeshRenderer* m = rig.Add("mirrored", {3, 1, 0}, {0.5f, 1, 1, 1});
    m->GetNode().SetLocalScale({-2, 1, 1});
    MeshDraw draw{m, {&rig.box.Vertices, &rig.box.Indices, Vec3(-0.5f), Vec3(0.5f), false},
                  m->GetNode().LocalToWorld(), {}, m->BaseColor};
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    Bake(draw, vertices, indices);
    ASSERT_EQ(vertices.size(), rig.box.Vertices.size());
    ASSERT_EQ(indices.size(), rig.box.Indices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        Vec3 want = Vec3(draw.Model * Vec4(rig.box.Vertices[i].Position, 1));
        EXPECT_NEAR(glm::length(vertices[i].Position - want), 0, 1e-5f);
        EXPECT_FLOAT_EQ(vertices[i].Colour.x, 0.5f * rig.box.Vertices[i].Colour.x);
    }
    // Every triangle still faces out: its winding normal agrees with the baked normals.
    for (size_t i = 0; i < indices.size(); i += 3) {
        const MeshVertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        Vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        Vec3 normal = a.Normal + b.Normal + c.Normal;
        Vec3 plain = glm::cross(rig.box.Vertices[rig.box.Indices[i + 1]].Position - rig.box.Vertices[rig.box.Indices[i]].Position,
                                rig.box.Vertices[rig.box.Indices[i + 2]].Position - rig.box.Vertices[rig.box.Indices[i]].Position);
        Vec3 plainNormal = rig.box.Vertices[rig.box.Indices[i]].Normal;
        // The shapes' winding relation to their normals is what the renderer culls by.
        EXPECT_EQ(glm::dot(face, normal) > 0, glm::dot(plain, plainNormal) > 0) << "triangle " << i / 3;
    }
}

// ---- drawing ------------------------------------------------------------------------------

class Submission : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::HaveDisplay()) GTEST_SKIP() << "no X display and no xvfb-run";
        window = rendertest::OpenHiddenWindow(Width, Height, "submission test");
        ASSERT_TRUE(window);
        ASSERT_TRUE(renderer.Initialise());
        // What a whole frame submits (a test of frames that draw only their changes turns it on).
        renderer.SetRedrawChanges(false);
        Camera::SetScreenSize(Width, Height);
        eye = world.CreateNode("Camera");
        eye->SetTag("MainCamera");
        eye->AddComponent<Camera>()->BackgroundColor = {0.2f, 0.3f, 0.5f, 1};
        eye->SetPosition({0, 12, -12});
        eye->LookAt({0, 0, 0});
        sun = world.CreateNode("Sun");
        sun->SetEulerAngles({50, 30, 0});
        sun->AddComponent<Light>()->LightColor = {1, 1, 1, 1};
    }
    void TearDown() override {
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }

    MeshRenderer* Add(const char* name, MeshShape shape, Vec3 at, Vec3 scale, Color colour, bool casts = true) {
        Node* n = world.CreateNode(name);
        n->SetPosition(at);
        n->SetLocalScale(scale);
        auto* m = n->AddComponent<MeshRenderer>();
        m->Shape = shape;
        m->BaseColor = colour;
        m->CastShadows = casts;
        return m;
    }

    // A small town: ground, boxes, a sphere, a cylinder, a mirrored box, a plane.
    void Town() {
        Add("Ground", MeshShape::Box, {0, -0.05f, 0}, {20, 0.1f, 20}, {0.5f, 0.8f, 0.4f, 1}, false);
        Add("House", MeshShape::Box, {-3, 1, 0}, {2, 2, 2}, {0.9f, 0.3f, 0.2f, 1});
        Add("Tower", MeshShape::Box, {3, 2, 2}, {1, 4, 1}, {0.2f, 0.4f, 0.9f, 1});
        Add("Ball", MeshShape::Sphere, {0, 0.8f, -3}, {1.6f, 1.6f, 1.6f}, {1, 0.9f, 0.2f, 1});
        Add("Post", MeshShape::Cylinder, {-1, 1, 4}, {0.6f, 1, 0.6f}, {0.6f, 0.3f, 0.1f, 1});
        Add("Mirrored", MeshShape::Box, {5, 0.5f, -4}, {-1.5f, 1, 1}, {0.7f, 0.2f, 0.8f, 1});
        Add("Mat", MeshShape::Plane, {-5, 0.02f, -5}, {0.3f, 1, 0.3f}, {0.9f, 0.9f, 0.9f, 1}, false);
    }

    ImageData Frame() {
        renderer.Render(world, Width, Height);
        return renderer.ReadPixels(Width, Height);
    }
    // Enough frames for every still mesh to be merged.
    ImageData Settled() {
        for (int i = 0; i < 30; ++i) renderer.Render(world, Width, Height);
        return Frame();
    }

    GLFWwindow* window = nullptr;
    Renderer renderer;
    World world;
    Node* eye = nullptr;
    Node* sun = nullptr;
};

TEST_F(Submission, MergedBatchesDrawThePicturePlainDrawingDraws) {
    Town();
    renderer.SetMergeStatic(false);
    ImageData plain = Settled();
    const RenderStats plainStats = renderer.Stats();
    renderer.SetMergeStatic(true);
    ImageData merged = Settled();
    const RenderStats mergedStats = renderer.Stats();

    EXPECT_EQ(mergedStats.MergedMeshes, 7);
    EXPECT_EQ(plainStats.MergedMeshes, 0);
    EXPECT_EQ(mergedStats.Meshes, plainStats.Meshes) << "everything is in view either way";
    EXPECT_EQ(mergedStats.Triangles > 0, true);
    EXPECT_LT(mergedStats.DrawCalls, plainStats.DrawCalls);
    EXPECT_LT(mergedStats.UniformUploads, plainStats.UniformUploads / 2);

    // The same picture: nearly every pixel alike (rounding differs where triangles meet),
    // the same mean colour, and the town's colours and its shadows in both.
    ASSERT_EQ(plain.Pixels.size(), merged.Pixels.size());
    int differing = 0;
    double sumPlain[3] = {0, 0, 0}, sumMerged[3] = {0, 0, 0};
    for (size_t i = 0; i < plain.Pixels.size(); i += 4) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            worst = std::max(worst, std::abs(int(plain.Pixels[i + c]) - int(merged.Pixels[i + c])));
            sumPlain[c] += plain.Pixels[i + c];
            sumMerged[c] += merged.Pixels[i + c];
        }
        differing += worst > 12;
    }
    const int pixels = Width * Height;
    EXPECT_LT(differing, pixels / 200) << differing << " of " << pixels << " pixels differ";
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(sumPlain[c] / pixels, sumMerged[c] / pixels, 1.0) << "channel " << c;

    for (const ImageData* image : {&plain, &merged}) {
        auto count = [&](auto match) { return rendertest::Centroid(*image, match).second; };
        EXPECT_GT(count([](Color c) { return c.R > 0.5f && c.G < 0.35f && c.B < 0.3f; }), 100) << "the red house";
        EXPECT_GT(count([](Color c) { return c.B > 0.5f && c.R < 0.3f; }), 50) << "the blue tower";
        EXPECT_GT(count([](Color c) { return c.R > 0.6f && c.G > 0.55f && c.B < 0.3f; }), 50) << "the yellow ball";
        EXPECT_GT(count([](Color c) { return c.R > 0.35f && c.B > 0.4f && c.G < 0.25f; }), 20) << "the mirrored box";
        // Lit ground and ground in shadow: the same green, darker.
        auto green = [](Color c) { return c.G > c.R * 1.3f && c.G > c.B * 1.3f; };
        int lit = count([&](Color c) { return green(c) && c.G > 0.85f; });
        int shaded = count([&](Color c) { return green(c) && c.G > 0.3f && c.G < 0.75f; });
        EXPECT_GT(lit, 1000);
        EXPECT_GT(shaded, 100) << "shadows on the ground";
    }
}

// With the camera, the light and the still town as they were, a frame draws again only where
// something moved (its place now and before, and where its shadow falls), and its picture is
// the one a whole frame draws, pixel for pixel; any other change draws the whole picture.
TEST_F(Submission, AFrameDrawsAgainOnlyWhereSomethingMovedAndLooksAsAWholeFrame) {
    renderer.SetRedrawChanges(true);
    Town();
    Node* ball = &Add("Rolling", MeshShape::Sphere, {-4, 0.6f, -2}, {1.2f, 1.2f, 1.2f}, {0.9f, 0.1f, 0.6f, 1})->GetNode();
    Node* still = world.FindNode("Ball"); // merged, inside the light's box
    ASSERT_TRUE(still);
    float x = -4;
    auto roll = [&] { ball->SetPosition({x += 0.05f, 0.6f, -2}); };
    for (int i = 0; i < 30; ++i) { // the town merges; the ball, moving every frame, does not
        roll();
        renderer.Render(world, Width, Height);
    }
    const long long all = static_cast<long long>(Width) * Height;
    struct Step {
        const char* Name;
        std::function<void()> Change;
        bool Whole;
    };
    const Step steps[] = {
        {"the ball rolls", roll, false},
        {"it rolls on", roll, false},
        {"it stops", [] {}, false},
        {"it goes under the tower's shadow", [&] { ball->SetPosition({2.5f, 0.6f, 1}); }, false},
        {"it is switched off", [&] { ball->SetActive(false); }, false},
        {"a merged ball is switched off", [&] { still->SetActive(false); }, false},
        {"and on again", [&] { still->SetActive(true); }, false},
        {"the sun turns", [&] { sun->SetEulerAngles({56, 30, 0}); }, true},
        {"the camera moves", [&] { eye->SetPosition({0.5f, 12, -12}); }, true},
    };
    for (const Step& step : steps) {
        step.Change();
        const ImageData part = Frame();
        const RenderStats stats = renderer.Stats();
        renderer.SetRedrawChanges(false);
        const ImageData whole = Frame();
        renderer.SetRedrawChanges(true);
        ASSERT_EQ(part.Pixels.size(), whole.Pixels.size());
        EXPECT_EQ(DifferingPixels(part, whole), 0) << step.Name;
        if (step.Whole) {
            EXPECT_EQ(stats.RedrawnPixels, all) << step.Name;
        } else {
            EXPECT_GT(stats.RedrawnPixels, 0) << step.Name;
            EXPECT_LT(stats.RedrawnPixels, all / 3) << step.Name;
        }
    }
}

// The static shadow drawn again only where a batch changed, and the shadow map only where a
// moving caster moved, came or went, give the picture that both drawn whole give.
TEST_F(Submission, ShadowsKeptFromFrameToFrameMatchShadowsDrawnWhole) {
    Town();
    Node* ball = &Add("Rolling", MeshShape::Sphere, {-4, 0.6f, -2}, {1.2f, 1.2f, 1.2f}, {0.9f, 0.1f, 0.6f, 1})->GetNode();
    Node* tower = world.FindNode("Tower");
    Node* house = world.FindNode("House");
    ASSERT_TRUE(tower && house);
    float x = -4;
    auto roll = [&] { ball->SetPosition({x += 0.05f, 0.6f, -2}); };
    // The ball stops now and then at first, joining a batch and leaving it, until it waits
    // long to join again: the frames drawn whole below, where it stands still, leave it
    // moving, so the steps draw it into the kept shadow map.
    for (int i = 0; i < 40; ++i) {
        if (i % 2 == 0 || i >= 12) roll();
        renderer.Render(world, Width, Height);
    }
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"the ball rolls", roll},
        {"it leaps on, past where it was", [&] { ball->SetPosition({x += 3, 0.6f, -2}); }},
        {"it stops", [] {}},
        {"it stands still", [] {}},
        {"it jumps across the ground", [&] { ball->SetPosition({4, 0.6f, -5}); }},
        {"a merged tower moves", [&] { tower->SetPosition({2, 2, 1}); }},
        {"a merged house is switched off", [&] { house->SetActive(false); }},
        {"and on again", [&] { house->SetActive(true); }},
        {"the ball rolls into the tower's shadow", [&] { ball->SetPosition({1.5f, 0.6f, 0}); }},
        {"the tower goes back", [&] { tower->SetPosition({3, 2, 2}); }},
    };
    for (const auto& [name, change] : steps) {
        change();
        const ImageData kept = Frame();
        renderer.SetKeepShadows(false);
        const ImageData whole = Frame();
        renderer.SetKeepShadows(true);
        ASSERT_EQ(kept.Pixels.size(), whole.Pixels.size());
        EXPECT_EQ(DifferingPixels(kept, whole), 0) << name;
    }
}

TEST_F(Submission, SamplesResolveAsABlitResolvesThem) {
    Town();
    const ImageData ours = Settled();
    renderer.SetResolveByBlit(true);
    const ImageData blit = Frame();
    renderer.SetResolveByBlit(false);
    ASSERT_EQ(ours.Pixels.size(), blit.Pixels.size());
    EXPECT_EQ(DifferingPixels(ours, blit), 0);
}

TEST_F(Submission, WhatLiesOutsideTheViewIsNotDrawnAndWhatEntersIs) {
    Add("Ground", MeshShape::Box, {0, -0.05f, 0}, {10, 0.1f, 10}, {0.5f, 0.8f, 0.4f, 1}, false);
    MeshRenderer* inside = Add("Inside", MeshShape::Box, {0, 0.5f, 0}, {1, 1, 1}, {1, 0, 0, 1});
    // Far to the side: neither it nor its shadow can be seen.
    MeshRenderer* outside = Add("Outside", MeshShape::Box, {200, 0.5f, 0}, {1, 1, 1}, {0, 0, 1, 1});
    for (bool settle : {false, true}) {
        SCOPED_TRACE(settle ? "merged" : "moving");
        if (settle) {
            Settled();
        } else {
            Frame();
        }
        EXPECT_EQ(renderer.Stats().Meshes, 2) << "the ground and the box inside";
        EXPECT_EQ(renderer.Stats().ShadowCasters, 1);
        const long long triangles = renderer.Stats().Triangles;
        outside->GetNode().SetPosition({2, 0.5f, 2});
        if (settle) {
            Settled();
        } else {
            Frame();
        }
        EXPECT_EQ(renderer.Stats().Meshes, 3);
        EXPECT_EQ(renderer.Stats().ShadowCasters, 2);
        EXPECT_GT(renderer.Stats().Triangles, triangles);
        ImageData picture = Frame();
        EXPECT_GT(rendertest::Centroid(picture, [](Color c) { return c.B > 0.5f && c.R < 0.3f; }).second, 20)
            << "the box that came into view is drawn";
        outside->GetNode().SetPosition({200, 0.5f, 0});
    }
    // The plain path culls nothing.
    renderer.SetMergeStatic(false);
    Frame();
    EXPECT_EQ(renderer.Stats().Meshes, 3);
    (void)inside;
}

TEST_F(Submission, ACasterOutOfViewStillThrowsItsShadowIntoIt) {
    Add("Ground", MeshShape::Box, {0, -0.05f, 0}, {60, 0.1f, 60}, {0.5f, 0.8f, 0.4f, 1}, false);
    // A tall wall past the right edge of the view; the sun slants from it across the ground.
    world.FindNode("Sun")->SetEulerAngles({35, -90, 0});
    Add("Wall", MeshShape::Box, {16, 6, 0}, {1, 12, 12}, {1, 1, 1, 1});
    Add("Behind", MeshShape::Box, {16, 6, -60}, {1, 12, 1}, {1, 1, 1, 1}); // and behind the camera
    for (int i = 0; i < 2; ++i) {
        if (i == 0) {
            Frame();
        } else {
            Settled();
        }
        EXPECT_EQ(renderer.Stats().Meshes, 1) << "only the ground is in view";
        EXPECT_EQ(renderer.Stats().ShadowCasters, 1) << "the wall casts into the view, the one behind does not";
    }
}

TEST_F(Submission, CountersCountWhatReachesGl) {
    for (int i = 0; i < 8; ++i) Add("Box", MeshShape::Box, {float(i) - 4, 0.5f, 0}, {0.8f, 1, 0.8f}, {1, 0, 0, 1});
    const int boxTriangles = static_cast<int>(BuildShapeMesh(MeshShape::Box).Indices.size() / 3);
    renderer.SetMergeStatic(false);
    Frame();
    RenderStats plain = renderer.Stats();
    // Each box twice (shadow and lit), and the sky (a quad over the frame).
    EXPECT_EQ(plain.DrawCalls, 8 * 2 + 1);
    EXPECT_EQ(plain.Triangles, 8 * 2 * boxTriangles + 2);
    EXPECT_GE(plain.UniformUploads, 8 * 4) << "a matrix per box in the shadow pass, three uniforms in the lit pass";
    EXPECT_GT(plain.StateChanges, 8);
    renderer.SetMergeStatic(true);
    Settled();
    RenderStats merged = renderer.Stats();
    EXPECT_EQ(merged.Triangles, 8 * boxTriangles + 2) << "the kept static shadow is not drawn again";
    EXPECT_LE(merged.DrawCalls, 3);
    EXPECT_LT(merged.UniformUploads, plain.UniformUploads);
    EXPECT_EQ(merged.StaticShadowRedraws, 0);
    // More still boxes cost no more calls.
    for (int i = 0; i < 8; ++i) Add("More", MeshShape::Box, {float(i) - 4, 0.5f, 2}, {0.8f, 1, 0.8f}, {0, 1, 0, 1});
    Settled();
    EXPECT_LE(renderer.Stats().DrawCalls, 3);
    EXPECT_EQ(renderer.Stats().Triangles, 16 * boxTriangles + 2);
}

} // namespace
