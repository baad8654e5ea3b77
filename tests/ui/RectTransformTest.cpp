/*
 * Checks how a rectangle's anchors, pivot, anchored position and size delta turn into a place in
 * its parent and in the world. Most tests hang rectangles under one parent of known size, then
 * change an offset, the parent or the node and compare the result with sums worked out by hand.
 * Anchors are fractions of the parent, and the offsets measure from the anchor corners to the
 * rectangle's corners. The last test uses the UI fixture's canvas and checks that layouts stay
 * inside the screen's safe area.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"

using namespace engine;
using namespace uitest;

namespace {

// A 400 x 200 parent centred on the world origin: its rectangle runs -200..200, -100..100.
class RectInParent : public ::testing::Test {
protected:
    RectInParent() {
        parent = AddRect(world, "Parent", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
    }
    World world;
    RectTransform* parent;
};

// One layout and the four results it must give.
struct PlacementCase {
    const char* Name;
    RectSpec Layout;
    // Relative to the rectangle's own pivot, so the anchored position does not show in it: a
    // centred 100 by 50 runs from -50, -25.
    Rectangle Local;     // Rect()
    Rectangle World;     // WorldRect()
    // From the lower-left anchor corner to the rectangle's lower-left corner, and from the
    // upper-right one to its upper-right corner.
    Vec2 OffsetMin, OffsetMax;
};

// In the shrinking row the anchors span 400 by 200 and the size delta of -40, -60 leaves 360 by
// 140. The lower-left offset is position minus size delta times pivot: -10 + 20 = 10 and -10 + 30
// = 20. That puts the world corner at -200 + 10 = -190 and -100 + 20 = -80.
TEST_F(RectInParent, PlacementTable) {
    const PlacementCase cases[] = {
        {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}},
         {-50, -25, 100, 50}, {-40, -5, 100, 50}, {-40, -5}, {60, 45}},
        {"stretched, no offsets", Stretch(), {-200, -100, 400, 200}, {-200, -100, 400, 200}, {0, 0}, {0, 0}},
        {"stretched, size delta shrinks", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-40, -60}},
         {-180, -70, 360, 140}, {-190, -80, 360, 140}, {10, 20}, {-30, -40}},
        {"upper-left corner, pivot upper-left", {{0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 20}},
         {0, -20, 50, 20}, {-195, 75, 50, 20}, {5, -25}, {55, -5}},
        {"horizontal stretch", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-20, 30}},
         {-190, -15, 380, 30}, {-190, -15, 380, 30}, {10, -15}, {-10, 15}},
        {"lower-right corner, pivot lower-right", {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {40, 40}},
         {-40, 0, 40, 40}, {150, -90, 40, 40}, {-50, 10}, {-10, 50}},
    };
    for (const auto& c : cases) {
        RectTransform* r = AddRect(world, c.Name, &parent->GetNode(), c.Layout);
        ExpectRect(r->Rect(), c.Local.X, c.Local.Y, c.Local.Width, c.Local.Height, c.Name);
        ExpectRect(r->WorldRect(), c.World.X, c.World.Y, c.World.Width, c.World.Height, c.Name);
        EXPECT_NEAR(r->OffsetMin().x, c.OffsetMin.x, 1e-3) << c.Name;
        EXPECT_NEAR(r->OffsetMin().y, c.OffsetMin.y, 1e-3) << c.Name;
        EXPECT_NEAR(r->OffsetMax().x, c.OffsetMax.x, 1e-3) << c.Name;
        EXPECT_NEAR(r->OffsetMax().y, c.OffsetMax.y, 1e-3) << c.Name;
    }
}

TEST_F(RectInParent, OffsetsSetSizeDeltaAndAnchoredPosition) {
    RectTransform* r = AddRect(world, "R", &parent->GetNode(), {{0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0}});
    r->SetOffsetMin({10, 20});
    r->SetOffsetMax({-30, -40});
    // The size delta is the upper-right offset minus the lower-left one: -30 - 10 and -40 - 20.
    EXPECT_EQ(r->SizeDelta(), Vec2(-40, -60));
    // anchoredPosition = offsetMin + sizeDelta * pivot
    EXPECT_NEAR(r->AnchoredPosition().x, 10 - 40 * 0.25f, 1e-4);
    // With the formula above, the position comes to 0, -25; the uneven pivot would show up a
    // mix-up of the axes.
    EXPECT_NEAR(r->AnchoredPosition().y, 20 - 60 * 0.75f, 1e-4);
    EXPECT_EQ(r->OffsetMin(), Vec2(10, 20));
    EXPECT_EQ(r->OffsetMax(), Vec2(-30, -40));
    ExpectRect(r->WorldRect(), -190, -80, 360, 140, "offsets");
}

// Creating a parent node the way the boot does: offsets, then anchors, then the transform.
TEST_F(RectInParent, CornerOffsetsThenStretchAnchorsCoverTheParent) {
    Node* node = world.CreateNode("uiParents", &parent->GetNode());
    auto* r = node->AddComponent<RectTransform>();
    // Both offsets at zero bring the size delta to zero, whatever size the component began with.
    // Stretching the anchors afterwards then gives exactly the parent's size.
    r->SetOffsetMax({0, 0});
    r->SetOffsetMin({0, 0});
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    // Local position counts from the parent's pivot, here its centre, which is also where the
    // stretched rectangle's pivot lies. Zero therefore leaves the anchored position at zero.
    node->SetLocalPosition({0, 0, 0});
    node->SetLocalEulerAngles({0, 0, 0});
    node->SetLocalScale({1, 1, 1});
    ExpectRect(r->WorldRect(), -200, -100, 400, 200, "covers");
    EXPECT_EQ(r->SizeDelta(), Vec2(0, 0));
    EXPECT_EQ(r->AnchoredPosition(), Vec2(0, 0));

    // It keeps covering when the parent changes size.
    parent->SetSizeDelta({800, 600});
    ExpectRect(r->WorldRect(), -400, -300, 800, 600, "covers after resize");
}

TEST_F(RectInParent, NestedRectanglesFollowTheirParents) {
    RectTransform* child = AddRect(world, "Child", &parent->GetNode(), Stretch());
    child->SetOffsetMin({10, 10});
    child->SetOffsetMax({-10, -10});
    // Anchored to the upper-right quarter of the child, with no size of its own: half of 380 by
    // 180 is 190 by 90, starting at the child's centre.
    RectTransform* grand = AddRect(world, "Grand", &child->GetNode(), {{0.5f, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    ExpectRect(child->WorldRect(), -190, -90, 380, 180, "child");
    ExpectRect(grand->WorldRect(), 0, 0, 190, 90, "grandchild");

    parent->GetNode().SetPosition({1000, 500, 0});
    ExpectRect(grand->WorldRect(), 1000, 500, 190, 90, "grandchild after the parent moved");
    // The child keeps its inset of 10 and becomes 400 by 200, so the quarter grows to 200 by 100
    // while its corner stays at the centre.
    parent->SetSizeDelta({420, 220});
    ExpectRect(grand->WorldRect(), 1000, 500, 200, 100, "grandchild after the parent grew");
}

// The anchor is the parent's right edge. It moves from 200 to 300 when the width goes from 400 to
// 600, and the node, 10 to the left of it, goes from 190 to 290.
TEST_F(RectInParent, ResizingTheParentKeepsAnchoredPositionAndMovesTheNode) {
    RectTransform* r = AddRect(world, "Corner", &parent->GetNode(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
    EXPECT_NEAR(r->GetNode().LocalPosition().x, 190, 1e-4);
    parent->SetSizeDelta({600, 200});
    EXPECT_EQ(r->AnchoredPosition(), Vec2(-10, -10));
    EXPECT_NEAR(r->GetNode().LocalPosition().x, 290, 1e-4);
    EXPECT_NEAR(r->GetNode().Position().x, 290, 1e-4);
}

// The node's position and the anchored position describe one placement, so a change to either has
// to show in the other: 6 up in the world turns 40 into 46.
TEST_F(RectInParent, MovingTheNodeMovesTheAnchoredPosition) {
    RectTransform* r = AddRect(world, "Toast", &parent->GetNode(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 40}, {100, 20}});
    Vec3 p = r->GetNode().Position();
    r->GetNode().SetPosition({p.x, p.y + 6, p.z});
    EXPECT_NEAR(r->AnchoredPosition().y, 46, 1e-4);
    r->SetAnchoredPosition({0, 40});
    EXPECT_NEAR(r->GetNode().Position().y, p.y, 1e-4);
}

TEST_F(RectInParent, ReparentingKeepsTheWorldPlaceOrTheAnchoredPosition) {
    // The pivot is the lower-left corner, so setting the node's position to 50, 50 puts that
    // corner there.
    RectTransform* other = AddRect(world, "Other", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {300, 300}});
    other->GetNode().SetPosition({50, 50, 0});
    RectTransform* r = AddRect(world, "R", &parent->GetNode(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}});
    Rectangle before = r->WorldRect();
    // With true the world place is kept, at -190, -90, and the anchored position has to give way.
    r->GetNode().SetParent(&other->GetNode(), true);
    ExpectRect(r->WorldRect(), before.X, before.Y, before.Width, before.Height, "world kept");

    RectTransform* s = AddRect(world, "S", &parent->GetNode(), {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20}});
    // With false the anchored position is kept, so 10, 10 now counts from the new parent's corner
    // at 50, 50 and gives 60, 60.
    s->GetNode().SetParent(&other->GetNode(), false);
    EXPECT_EQ(s->AnchoredPosition(), Vec2(10, 10));
    ExpectRect(s->WorldRect(), 60, 60, 20, 20, "anchored position kept");
}

// Turned by 90 degrees, the 100 by 10 bar is 10 wide and 100 high: 45 up is inside, 45 to the side
// is not. Without the rotation both answers would be reversed.
TEST_F(RectInParent, RotatedRectangleHitTestUsesItsOwnPlane) {
    RectTransform* r = AddRect(world, "Bar", &parent->GetNode(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 10}});
    r->GetNode().SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(r->ContainsWorldPoint({0, 45}));
    EXPECT_FALSE(r->ContainsWorldPoint({45, 0}));
}

TEST_F(RectInParent, SetInsetAndSizeFromParentEdge) {
    RectTransform* r = AddRect(world, "R", &parent->GetNode(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}});
    // Each call settles one axis and leaves the other alone. The top edge lies at 100 - 30 = 70,
    // so a height of 50 starts at 20; the left edge lies at -200 + 20 = -180.
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 30, 50);
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 20, 80);
    ExpectRect(r->WorldRect(), -180, 20, 80, 50, "inset from the top and the left");
    // The opposite edges replace the earlier placement on both axes: 200 - 5 - 10 = 185 across,
    // and -100 + 15 = -85 up.
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 5, 10);
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 15, 25);
    ExpectRect(r->WorldRect(), 185, -85, 10, 25, "inset from the right and the bottom");
}

} // namespace

namespace {

// Setting one corner leaves the other where it was, whatever the pivot and anchors.
TEST_F(RectInParent, EachCornerOffsetKeepsTheOther) {
    const RectSpec layouts[] = {
        {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {240, 0}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {3, -7}, {-20, -10}},
        {{0.2f, 0.3f}, {0.6f, 0.9f}, {1, 0.25f}, {15, 5}, {40, 60}},
    };
    for (const RectSpec& layout : layouts) {
        RectTransform* r = AddRect(world, "R", &parent->GetNode(), layout);
        // Read before the other corner is set, as the value that must survive the change.
        Vec2 max = r->OffsetMax();
        r->SetOffsetMin({-12, 8});
        EXPECT_NEAR(r->OffsetMax().x, max.x, 1e-4);
        EXPECT_NEAR(r->OffsetMax().y, max.y, 1e-4);
        EXPECT_NEAR(r->OffsetMin().x, -12, 1e-4);
        Vec2 min = r->OffsetMin();
        r->SetOffsetMax({30, -4});
        EXPECT_NEAR(r->OffsetMin().x, min.x, 1e-4);
        EXPECT_NEAR(r->OffsetMin().y, min.y, 1e-4);
        EXPECT_NEAR(r->OffsetMax().y, -4, 1e-4);
        // The world rectangle spans the parent's anchor corners moved by the offsets.
        Rectangle p = parent->Rect();
        Rectangle w = r->WorldRect();
        EXPECT_NEAR(w.X, p.X + p.Width * layout.AnchorMin.x + min.x, 1e-3);
        // Only the height of the upper edge is checked here. In the third layout it is -100 + 200
        // * 0.9 - 4 = 76, and the left edge above is -200 + 400 * 0.2 - 12 = -132. The parent's
        // own rectangle can stand in for its world one because its pivot is at the world origin.
        EXPECT_NEAR(w.Max().y, p.Y + p.Height * layout.AnchorMax.y - 4, 1e-3);
    }
}

} // namespace

#include "engine/core/Application.h"
#include "engine/ui/SafeAreaFit.h"

namespace {

// A rectangle keeps its authored layout inside the safe area: a stretched one shrinks by the
// insets, one anchored to a corner moves off it, one in the middle moves by half the
// difference. Insets are screen pixels; this canvas has one unit a pixel (screen pixels from
// the lower-left corner below).
TEST_F(UiWorld, SafeAreaFitLaysOutInsideTheInsets) {
    struct Case {
        const char* Name;
        RectSpec Layout;
        // Expected world rectangles without insets and with them.
        Rectangle Plain, Safe;
    };
    // The insets used below take 100 from the top, 30 from the right, 50 from the bottom and 20
    // from the left. The stretched one becomes 1080 - 50 = 1030 by 1920 - 150 = 1770. The centred
    // one moves by (20 - 30) / 2 = -5 across and (50 - 100) / 2 = -25 up.
    const Case cases[] = {
        {"stretched", Stretch(), {0, 0, 1080, 1920}, {20, 50, 1030, 1770}},
        {"upper-left", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}}, {10, 1860, 100, 50}, {30, 1760, 100, 50}},
        {"lower-right", {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}}, {970, 10, 100, 50}, {940, 60, 100, 50}},
        {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}}, {490, 910, 100, 100}, {485, 885, 100, 100}},
    };
    std::vector<RectTransform*> rects;
    for (const Case& c : cases) {
        rects.push_back(AddRect(world, c.Name, canvasNode, c.Layout));
        rects.back()->GetNode().AddComponent<SafeAreaFit>();
    }
    // Going on, off and on again shows that the authored layout comes back, and that the insets do
    // not add up when applied a second time.
    for (bool safe : {true, false, true}) {
        Application::SetSafeArea(safe ? SafeAreaInsets{100, 30, 50, 20} : SafeAreaInsets{});
        // The new insets are given one frame to take effect before the rectangles are measured.
        world.Step(0.02f);
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rectangle& want = safe ? cases[i].Safe : cases[i].Plain;
            ExpectRect(rects[i]->WorldRect(), want.X, want.Y, want.Width, want.Height, std::string(cases[i].Name) + (safe ? " (insets)" : ""));
        }
    }
    // The safe area is set on Application and not on this test's world, so it would otherwise
    // carry over into later tests.
    Application::SetSafeArea({});
}

} // namespace
