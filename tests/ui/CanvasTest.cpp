/*
 * Checks how a canvas turns screen pixels into canvas units, and that the elements on it land
 * where they should on screen. The UiWorld fixture supplies the world, the root canvas and its
 * node; a test sets the screen size through UISystem and then reads scale factors and rectangles
 * back. Canvas rectangles are in canvas units, while a WorldRect under a screen canvas is in
 * pixels. Several tests use a 540 by 960 screen, half the reference of 1080 by 1920, so that the
 * scale is 0.5 and the numbers are easy to follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/ui/EventSystem.h"

using namespace engine;
using namespace uitest;

namespace {

struct ScreenCase {
    const char* Name;
    Vec2 Screen;
    ScreenMatchMode Mode;
    // 0 follows the width, 1 the height. The Expand row keeps 0 and still expects the height's
    // scale, so that mode does not go by this value.
    float Match;
    float Scale;
    Vec2 CanvasSize;
};

TEST_F(UiWorld, CanvasScalesWithTheScreen) {
    const float wide = 1920.0f / 1080.0f;  // landscape width over the portrait reference width
    const float tall = 1080.0f / 1920.0f;  // landscape height over the reference height
    // In landscape the width asks for 1920 / 1080 = 1.78 and the height for 1080 / 1920 = 0.5625.
    // Expand takes the smaller and Shrink the larger. A half match multiplies their square roots,
    // which gives 1; a plain average would give 1.17. The canvas size is the screen divided by the
    // scale.
    const ScreenCase cases[] = {
        {"reference portrait", {1080, 1920}, ScreenMatchMode::MatchWidthOrHeight, 0, 1, {1080, 1920}},
        {"half portrait", {540, 960}, ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f, {1080, 1920}},
        {"half portrait, match height", {540, 960}, ScreenMatchMode::MatchWidthOrHeight, 1, 0.5f, {1080, 1920}},
        {"landscape, match width", {1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, wide, {1080, 1080 / wide}},
        {"landscape, match height", {1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, tall, {1920 / tall, 1920}},
        {"landscape, half match", {1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1, {1920, 1080}},
        {"landscape, expand", {1920, 1080}, ScreenMatchMode::Expand, 0, tall, {1920 / tall, 1920}},
        {"landscape, shrink", {1920, 1080}, ScreenMatchMode::Shrink, 0, wide, {1080, 1080 / wide}},
        {"taller phone, match width", {1080, 2400}, ScreenMatchMode::MatchWidthOrHeight, 0, 1, {1080, 2400}},
    };
    for (const auto& c : cases) {
        canvas->MatchMode = c.Mode;
        canvas->MatchWidthOrHeight = c.Match;
        // No step follows: the new size must show in the scale and the rectangles at once.
        world.GetService<UISystem>().SetScreenSize(c.Screen);
        EXPECT_NEAR(canvas->ScaleFactor(), c.Scale, 1e-4) << c.Name;
        Rectangle r = canvas->Rect().Rect();
        EXPECT_NEAR(r.Width, c.CanvasSize.x, 0.05) << c.Name;
        EXPECT_NEAR(r.Height, c.CanvasSize.y, 0.05) << c.Name;
        // The canvas covers the screen in pixels.
        ExpectRect(canvas->Rect().WorldRect(), 0, 0, c.Screen.x, c.Screen.y, c.Name);
    }
}

TEST_F(UiWorld, ConstantPixelSizeUsesTheScaleFactor) {
    canvas->UiScaleMode = ScaleMode::ConstantPixelSize;
    canvas->ConstantScaleFactor = 2;
    world.GetService<UISystem>().SetScreenSize({800, 600});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2);
    // 800 by 600 pixels at scale 2 are 400 by 300 units. The rectangle is measured from the pivot
    // in the middle, hence the negative corner.
    ExpectRect(canvas->Rect().Rect(), -200, -150, 400, 300, "canvas units");
}

TEST_F(UiWorld, CornerElementLandsInScreenPixels) {
    RectTransform* corner = AddRect(world, "Corner", canvasNode, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-50, -50}, {100, 100}});
    world.GetService<UISystem>().SetScreenSize({540, 960});
    // The centre sits 50 units in from the right and top edges, 25 pixels at scale 0.5: 540 - 25 =
    // 515, less half of the 50 pixel width gives 490. In the same way y is 960 - 50 = 910.
    ExpectRect(corner->WorldRect(), 490, 910, 50, 50, "half-size screen");
    world.GetService<UISystem>().SetScreenSize({1080, 1920});
    ExpectRect(corner->WorldRect(), 980, 1820, 100, 100, "reference screen");
}

TEST_F(UiWorld, ViewportToCanvasScalesByTheCanvasSize) {
    EXPECT_EQ(canvas->ViewportToCanvas({0.5f, 0.5f}), Vec2(540, 960));
    EXPECT_EQ(canvas->ViewportToCanvas({0, 0}), Vec2(0, 0));
    EXPECT_EQ(canvas->ViewportToCanvas({1, 1}), Vec2(1080, 1920));
    world.GetService<UISystem>().SetScreenSize({1920, 1080});
    Vec2 middle = canvas->ViewportToCanvas({0.5f, 0.5f});
    EXPECT_NEAR(middle.x, 540, 1e-3);
    // The canvas follows the width here, so it is 1080 by 607.5 units and its middle is at a
    // height of 303.75.
    EXPECT_NEAR(middle.y, 1080 / (1920.0f / 1080.0f) / 2, 1e-2);
}

TEST_F(UiWorld, ScreenToCanvasFlipsTheVerticalAxis) {
    world.GetService<UISystem>().SetScreenSize({540, 960});
    // The point is 96 pixels from the top, which is 192 units at scale 0.5; canvas heights count
    // from the bottom, so 192 is taken from 1920.
    Vec2 p = canvas->ScreenToCanvas({54, 96}, {540, 960});
    EXPECT_NEAR(p.x, 108, 1e-3);
    EXPECT_NEAR(p.y, 1920 - 192, 1e-3);
}

TEST_F(UiWorld, NestedAndWorldSpaceCanvasesAreNotDrivenByTheScreen) {
    RectTransform* inner = AddRect(world, "Inner", canvasNode, {{0, 0}, {0, 0}, {0, 0}, {10, 10}, {200, 100}});
    inner->GetNode().AddComponent<Canvas>();

    Node* clock = world.CreateNode("TimeColock");
    clock->SetPosition({3, 0, 7});
    RectTransform* worldCanvas = AddRect(world, "Canvas", clock, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2, 2}});
    worldCanvas->GetNode().AddComponent<Canvas>()->Mode = RenderMode::WorldSpace;

    world.GetService<UISystem>().SetScreenSize({540, 960});
    world.Step(1.0f / 60);
    // The nested canvas keeps its own size in units and takes only the scale of its root: the
    // offset of 10 becomes 5 pixels and 200 by 100 becomes 100 by 50.
    EXPECT_EQ(inner->SizeDelta(), Vec2(200, 100));
    EXPECT_FLOAT_EQ(inner->GetNode().GetComponent<Canvas>()->ScaleFactor(), 0.5f);
    ExpectRect(inner->WorldRect(), 5, 5, 100, 50, "nested canvas scaled with its root");
    // The world-space canvas keeps both its size and the place of its parent node, whatever the
    // screen does.
    EXPECT_EQ(worldCanvas->SizeDelta(), Vec2(2, 2));
    EXPECT_NEAR(worldCanvas->GetNode().Position().x, 3, 1e-5);
    EXPECT_NEAR(worldCanvas->GetNode().Position().z, 7, 1e-5);
}

TEST_F(UiWorld, ACanvasMadeThisFrameIsHitWhereItWillBeDrawn) {
    Node* second = world.CreateNode("Second");
    second->AddComponent<Canvas>()->SortingOrder = 1;
    Node* button = &AddRect(world, "Corner", second, At(0, 0, 100, 100))->GetNode();
    button->AddComponent<Image>();
    // Cast with no step since the canvas was made, so its layout has to be brought up to date for
    // this call; otherwise the button would be looked for in the wrong place.
    auto hits = world.GetService<EventSystem>().RaycastAll({50, 1870});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Target.Get(), button);
}

TEST_F(UiWorld, CanvasAddedLaterTakesTheScreenAtTheNextStep) {
    world.GetService<UISystem>().SetScreenSize({540, 960});
    Node* second = world.CreateNode("Second");
    Canvas* c = second->AddComponent<Canvas>();
    // The screen size was set before this canvas existed, so it has to pick that size up here
    // without another SetScreenSize.
    world.Step(1.0f / 60);
    EXPECT_FLOAT_EQ(c->ScaleFactor(), 0.5f);
    ExpectRect(c->Rect().WorldRect(), 0, 0, 540, 960, "second canvas");
}

} // namespace
