// The screen rectangles a frame draws again: a box projected to the pixels it covers,
// rectangles merged, and the narrowed view that culls what lies outside one. No drawing.

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "engine/render/DirtyRects.h"
#include "engine/render/MeshBatches.h"

namespace {

using namespace engine;
constexpr int Width = 200, Height = 100;

// Looking along +z from the origin, 90 degrees tall and twice as wide, near 1, far 100.
Mat4 Lens() { return glm::perspectiveLH_NO(glm::radians(90.0f), 2.0f, 1.0f, 100.0f); }

TEST(DirtyRects, ABoxCoversThePixelsItIsSeenIn) {
    struct Case {
        const char* Name;
        WorldBox Box;
        int Pad;
        ScreenRect Expected;
    };
    // At z = 10 the picture spans x -20..20 and y -10..10: 5 pixels a unit. The edges fall
    // on half pixels and are rounded outwards.
    const Case cases[] = {
        {"in the middle", {{-2.1f, -2.1f, 10}, {2.1f, 2.1f, 10}}, 0, {89, 39, 22, 22}},
        {"padded", {{-2.1f, -2.1f, 10}, {2.1f, 2.1f, 10}}, 3, {86, 36, 28, 28}},
        {"across the left edge, kept inside", {{-30, -2.1f, 10}, {-18.1f, 2.1f, 10}}, 0, {0, 39, 10, 22}},
        {"off the picture", {{30, -2, 10}, {40, 2, 10}}, 0, {}},
        {"a corner behind the eye: all of it", {{-1, -1, -5}, {1, 1, 10}}, 0, {0, 0, Width, Height}},
        {"empty", WorldBox{}, 0, {}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = ProjectBox(c.Box, Lens(), Width, Height, c.Pad);
        EXPECT_EQ(r, c.Expected) << c.Name << ": got " << r.X << " " << r.Y << " " << r.Width << " " << r.Height;
    }
    const ScreenRect far = ProjectBox({{1e20f, 0, 10}, {1e21f, 1, 10}}, Lens(), Width, Height, 2);
    EXPECT_TRUE(far.Empty()) << "coordinates past what an int holds are clamped, not overflowed";
}

// A caster's shadow room in the picture, seen from above and to the side as the game's camera
// sees the town: every point its shadow can fall on lies inside, and the rectangle is no
// larger than the room's box seen the same way (smaller under a slanted light).
TEST(DirtyRects, AShadowRoomCoversEveryPlaceItsShadowCanFallOn) {
    const Mat4 camera = Lens() * glm::lookAtLH(Vec3(0, 20, -12), Vec3(0, 0, 0), Vec3(0, 1, 0));
    const WorldBox caster{{-1, 0.5f, -0.5f}, {1, 3, 0.5f}};
    const float ground = 0;
    struct Case {
        const char* Name;
        Vec3 Light;
        bool Smaller;
    };
    const Case cases[] = {
        {"slanted", glm::normalize(Vec3(0.6f, -1, 0.8f)), true},
        {"low from the side", glm::normalize(Vec3(-1, -0.3f, 0.2f)), true},
        {"straight down", Vec3(0, -1, 0), false},
    };
    for (const Case& c : cases) {
        const ScreenRect r = ProjectShadowRoom(caster, c.Light, ground, camera, Width, Height, 0);
        const ScreenRect box = ProjectBox(ShadowRoom(caster, c.Light, ground), camera, Width, Height, 0);
        ASSERT_FALSE(r.Empty()) << c.Name;
        // Points of the caster and along the light from them, down to the ground.
        for (int i = 0; i <= 4; ++i) {
            for (int j = 0; j <= 4; ++j) {
                for (int k = 0; k <= 4; ++k) {
                    const Vec3 at = glm::mix(caster.Low, caster.High, Vec3(i, j, k) / 4.0f);
                    const float reach = (at.y - ground) / -c.Light.y;
                    for (int s = 0; s <= 4; ++s) {
                        const Vec4 clip = camera * Vec4(at + c.Light * (reach * static_cast<float>(s) / 4), 1);
                        const float x = (clip.x / clip.w * 0.5f + 0.5f) * Width, y = (clip.y / clip.w * 0.5f + 0.5f) * Height;
                        EXPECT_TRUE(x >= r.X - 0.01f && x <= r.X + r.Width + 0.01f && y >= r.Y - 0.01f && y <= r.Y + r.Height + 0.01f)
                            << c.Name << ": a point of the shadow at " << x << ", " << y << " lies outside";
                    }
                }
            }
        }
        EXPECT_LE(r.Area(), box.Area()) << c.Name;
        if (c.Smaller) {
            EXPECT_LT(r.Area() * 10, box.Area() * 9) << c.Name << ": " << r.Area() << " against " << box.Area();
        }
    }
    EXPECT_EQ(ProjectShadowRoom(caster, Vec3(1, 0, 0), ground, camera, Width, Height, 0), (ScreenRect{0, 0, Width, Height}))
        << "a level light's shadow has no end";
}

TEST(DirtyRects, OverlappingAndTouchingRectanglesMergeUntilNoneDo) {
    struct Case {
        const char* Name;
        std::vector<ScreenRect> In;
        std::vector<ScreenRect> Out;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"touching", {{0, 0, 10, 10}, {10, 0, 5, 5}}, {{0, 0, 15, 10}}},
        // The first two merge into one that then reaches the third.
        {"a chain", {{0, 0, 10, 10}, {30, 0, 10, 30}, {8, 8, 4, 20}}, {{0, 0, 12, 28}, {30, 0, 10, 30}}},
        {"the merged box reaches another", {{0, 0, 10, 10}, {20, 20, 10, 10}, {12, 12, 9, 9}, {9, 9, 4, 4}},
         {{0, 0, 30, 30}}},
        {"empty ones dropped", {{0, 0, 0, 10}, {3, 3, 2, 2}}, {{3, 3, 2, 2}}},
    };
    for (const Case& c : cases) {
        std::vector<ScreenRect> rects = c.In;
        MergeRects(rects);
        EXPECT_EQ(rects, c.Out) << c.Name;
    }
}

// A canvas layer's pieces frame to frame: what lies between the unchanged first and last runs
// is drawn again, at its old and its new place.
TEST(DirtyRects, ALayerChangesBetweenItsUnchangedFirstAndLastPieces) {
    const ScreenRect p0{0, 0, 1, 1}, p1{10, 0, 1, 1}, p2{20, 0, 1, 1}, p3{30, 0, 1, 1}, moved{40, 0, 1, 1};
    const DrawnPiece a{1, p0}, b{2, p1}, c{3, p2}, d{4, p3};
    struct Case {
        const char* Name;
        std::vector<DrawnPiece> Last, Now;
        std::vector<ScreenRect> Places;
    };
    const Case cases[] = {
        {"the same", {a, b, c}, {a, b, c}, {}},
        {"one changed look", {a, b, c}, {a, {9, p1}, c}, {p1, p1}},
        {"one moved", {a, b, c}, {a, {2, moved}, c}, {p1, moved}},
        {"one came", {a, c}, {a, b, c}, {p1}},
        {"one went", {a, b, c}, {a, c}, {p1}},
        {"all between the first and last change", {a, b, c, d}, {{7, p0}, b, c, {8, p3}}, {p0, p1, p2, p3, p0, p1, p2, p3}},
        {"from nothing", {}, {a, b}, {p0, p1}},
        {"to nothing", {a, b}, {}, {p0, p1}},
        {"a repeat at the end", {a, a}, {a, a, a}, {p0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ChangedPlaces(c.Last, c.Now), c.Places) << c.Name;
}

TEST(DirtyRects, ARectangleIsKeptInsideThePicture) {
    EXPECT_EQ(ClampRect({-5, -5, 20, 20}, 10, 8), (ScreenRect{0, 0, 10, 8}));
    EXPECT_EQ(ClampRect({2, 3, 4, 4}, 10, 8), (ScreenRect{2, 3, 4, 4}));
    EXPECT_TRUE(ClampRect({12, 0, 5, 5}, 10, 8).Empty());
}

TEST(DirtyRects, TheNarrowedViewSeesOnlyWhatReachesIntoTheRectangle) {
    const ScreenRect right{150, 0, 50, 100}; // x 10..20 at z = 10
    const Frustum inRect(RectClip(right, Lens(), Width, Height));
    EXPECT_TRUE(inRect.Sees({{12, -1, 10}, {14, 1, 10}}));
    EXPECT_TRUE(inRect.Sees({{8, -1, 10}, {11, 1, 10}})) << "across the rectangle's edge";
    EXPECT_FALSE(inRect.Sees({{0, -1, 10}, {8, 1, 10}})) << "in the picture, left of the rectangle";
    EXPECT_FALSE(inRect.Sees({{12, -1, -12}, {14, 1, -10}})) << "behind the eye";
    const ScreenRect top{0, 50, Width, 50};
    const Frustum upper(RectClip(top, Lens(), Width, Height));
    EXPECT_TRUE(upper.Sees({{-1, 2, 10}, {1, 3, 10}}));
    EXPECT_FALSE(upper.Sees({{-1, -3, 10}, {1, -2, 10}}));
}

TEST(DirtyRects, PieceRunsSkipLongStretchesOfUnseenPieces) {
    // Four meshes side by side along x at z = 10, three indices each; `high` lifts the middle
    // two out of the picture.
    const auto row = [](bool high) {
        std::vector<StaticBatch::Piece> pieces;
        for (int k = 0; k < 4; ++k) {
            const float x = -15.0f + 10.0f * static_cast<float>(k); // -15, -5, 5, 15
            const float y = high && (k == 1 || k == 2) ? 50.0f : 0.0f;
            pieces.push_back({k * 3, 3, {{x - 0.5f, y - 1, 10}, {x + 0.5f, y + 1, 10}}});
        }
        return pieces;
    };
    using Runs = std::vector<std::pair<int, int>>;
    struct Case {
        const char* Name;
        bool High;
        int First, Count;
        Frustum View;
        int Gap;
        Runs Expected;
    };
    const Case cases[] = {
        {"all seen", false, 0, 12, Frustum(), 0, {{0, 12}}},
        {"only the pieces inside the range", false, 6, 6, Frustum(), 0, {{6, 6}}},
        {"one seen", false, 0, 12, Frustum(RectClip({80, 0, 50, 100}, Lens(), Width, Height)), 0, {{6, 3}}}, // x -4..6
        {"the left half", false, 0, 12, Frustum(RectClip({0, 0, 100, 100}, Lens(), Width, Height)), 0, {{0, 6}}},
        {"none seen", false, 0, 12, Frustum(RectClip({0, 0, 5, 5}, Lens(), Width, Height)), 100, {}},
        {"a gap longer than allowed", true, 0, 12, Frustum(Lens()), 5, {{0, 3}, {9, 3}}},
        {"a gap as long as allowed", true, 0, 12, Frustum(Lens()), 6, {{0, 12}}},
    };
    Runs runs{{99, 99}};
    for (const Case& c : cases) {
        PieceRanges(row(c.High), c.First, c.Count, c.View, c.Gap, runs);
        EXPECT_EQ(runs, c.Expected) << c.Name;
    }
}

} // namespace
