/*
 * Checks when a pointer press and release count as a button click. The fixture puts two buttons
 * side by side on one canvas, each with a listener that adds to its own counter; the tests send
 * pointer events to the world's EventSystem and then read the counters. Some also ask the
 * EventSystem whether a point lies over something interactable, which should agree with whether a
 * tap there clicks. Counters are not reset within a test, so an expected value includes the clicks
 * before it.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {

class Clicks : public UiWorld {
protected:
    Clicks() {
        left = MakeButton("Left", At(100, 100, 200, 100), leftClicks);
        right = MakeButton("Right", At(400, 100, 200, 100), rightClicks);
    }

    // The listener holds a reference to counter, not a copy, so the counter must live as long as
    // the button can be clicked. The fixture passes its own members.
    Button* MakeButton(const char* name, RectSpec layout, int& counter) {
        Image* image = AddImage(world, name, canvasNode, layout);
        Button* b = image->GetNode().AddComponent<Button>();
        b->OnClick.AddListener([&counter](const std::string&) { ++counter; });
        return b;
    }

    void Tap(Vec2 down, Vec2 up) {
        events().PointerDown(down);
        events().PointerUp(up);
    }
    EventSystem& events() { return world.GetService<EventSystem>(); }

    const Vec2 onLeft = Screen(150, 150);
    const Vec2 onRight = Screen(450, 150);
    const Vec2 nowhere = Screen(900, 900);
    int leftClicks = 0;
    int rightClicks = 0;
    Button* left;
    Button* right;
};

TEST_F(Clicks, PressAndReleaseOnTheSameButtonClicks) {
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 1);
    EXPECT_EQ(rightClicks, 0);
    events().PointerDown(onLeft);
    events().PointerMove(nowhere);
    events().PointerUp(Screen(160, 160));
    EXPECT_EQ(leftClicks, 2) << "leaving and coming back before the release still clicks";
}

TEST_F(Clicks, ReleaseElsewhereDoesNotClick) {
    Tap(onLeft, onRight);
    Tap(onLeft, nowhere);
    Tap(nowhere, onLeft);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_EQ(rightClicks, 0);
    EXPECT_EQ(events().PressedButton(), nullptr);
}

// Each switch is put back before the next is turned off, so a tap without a click has a single
// cause. The last tap, with everything on, shows the button itself still worked.
TEST_F(Clicks, OnlyInteractableButtonsClick) {
    left->Interactable = false;
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 0);
    EXPECT_FALSE(events().IsPointerOverInteractable(onLeft));

    left->Interactable = true;
    CanvasGroup* group = canvasNode->AddComponent<CanvasGroup>();
    group->Interactable = false;
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 0) << "a canvas group above that is not interactable";
    EXPECT_FALSE(events().IsPointerOverInteractable(onLeft));

    group->Interactable = true;
    left->SetEnabled(false);
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 0) << "a disabled button component takes no press";

    left->SetEnabled(true);
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 1);
}

TEST_F(Clicks, ALabelOnTheButtonPassesThePressToIt) {
    AddRect(world, "Label", &left->GetNode(), Stretch())->GetNode().AddComponent<Text>();
    EXPECT_EQ(world.GetService<EventSystem>().RaycastAll(onLeft).front().Target->Name(), "Label");
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 1);
}

// The panel is added after the buttons and fills the canvas, so it is the first thing hit.
// Clearing RaycastTarget or BlocksRaycasts is each enough alone to let the press through.
TEST_F(Clicks, APanelAboveBlocksTheButton) {
    Image* panel = AddImage(world, "Panel", canvasNode, Stretch());
    EXPECT_FALSE(events().IsPointerOverInteractable(onLeft));
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 0);

    panel->RaycastTarget = false;
    EXPECT_TRUE(events().IsPointerOverInteractable(onLeft));
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 1);

    panel->RaycastTarget = true;
    panel->GetNode().AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    Tap(onLeft, onLeft);
    EXPECT_EQ(leftClicks, 2);
}

TEST_F(Clicks, PointerOverInteractable) {
    EXPECT_TRUE(events().IsPointerOverInteractable(onLeft));
    EXPECT_TRUE(events().IsPointerOverInteractable(onRight));
    EXPECT_FALSE(events().IsPointerOverInteractable(nowhere));
    // The image spans 800 to 1000 on both axes, so it lies under the point at 900, 900.
    AddImage(world, "Plain", canvasNode, At(800, 800, 200, 200));
    EXPECT_FALSE(events().IsPointerOverInteractable(nowhere)) << "an image that is not a button";
}

TEST_F(Clicks, TintFollowsTheState) {
    // MakeButton sets no target, so the button has to supply one itself. The assertion stops the
    // test before a null target is used.
    Graphic* target = left->Target();
    ASSERT_NE(target, nullptr);
    left->Colors.PressedColor = {0.5f, 0.5f, 0.5f, 1};
    left->Colors.DisabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    events().PointerDown(onLeft);
    EXPECT_EQ(left->State(), SelectionState::Pressed);
    EXPECT_EQ(target->Tint(), (Color{0.5f, 0.5f, 0.5f, 1}));
    events().PointerUp(onLeft);
    EXPECT_EQ(target->Tint(), left->Colors.NormalColor);

    left->Interactable = false;
    // The release changes the tint at once, but after setting Interactable a frame is run before
    // the state is read.
    world.Step(1.0f / 60);
    EXPECT_EQ(left->State(), SelectionState::Disabled);
    EXPECT_EQ(target->Tint(), (Color{0.2f, 0.2f, 0.2f, 0.5f}));
}

} // namespace
