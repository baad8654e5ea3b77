/*
 * Checks which graphics lie under a screen point and in what order. The tests build small trees of
 * images, canvases and canvas groups, and compare the node names the EventSystem returns, topmost
 * first. That order follows the tree and the canvases' sorting orders, and graphics drop out when
 * they or something above them are switched off. The last tests look at the UISystem's draw order,
 * which runs the opposite way and includes graphics the pointer ignores, and at how group alpha
 * combines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {

class Raycast : public UiWorld {
protected:
    // Keeps the raycast's order, front to back, and lists a node once for each of its graphics
    // that is hit.
    std::vector<std::string> NamesAt(Vec2 screenPoint) {
        std::vector<std::string> names;
        for (const UiRaycastHit& hit : world.GetService<EventSystem>().RaycastAll(screenPoint))
            names.push_back(hit.Target->Name());
        return names;
    }
    using Names = std::vector<std::string>;
};

// A spans 100 to 300, its child 150 to 200 and B 150 to 350 on both axes. So 170 lies in all
// three, 110 only in A and 320 only in B.
TEST_F(Raycast, LaterSiblingsAndChildrenAreAbove) {
    Image* a = AddImage(world, "A", canvasNode, At(100, 100, 200, 200));
    AddImage(world, "AChild", &a->GetNode(), At(50, 50, 50, 50));
    AddImage(world, "B", canvasNode, At(150, 150, 200, 200));
    EXPECT_EQ(NamesAt(Screen(170, 170)), (Names{"B", "AChild", "A"}));
    EXPECT_EQ(NamesAt(Screen(110, 110)), (Names{"A"}));
    EXPECT_EQ(NamesAt(Screen(320, 320)), (Names{"B"}));
    EXPECT_TRUE(NamesAt(Screen(10, 10)).empty());

    // Moving a panel to the end of its siblings puts it on top.
    a->GetNode().SetAsLastSibling();
    // The child moves with its parent: A's whole subtree now comes after B.
    EXPECT_EQ(NamesAt(Screen(170, 170)), (Names{"AChild", "A", "B"}));
}

TEST_F(Raycast, ScreenPointsRunFromTheTopLeft) {
    AddImage(world, "TopStrip", canvasNode, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 100}});
    EXPECT_EQ(NamesAt({540, 50}), (Names{"TopStrip"}));
    // 1870 is 50 from the bottom of a screen 1920 high, where the strip would be if y ran upwards.
    EXPECT_TRUE(NamesAt({540, 1870}).empty());

    world.GetService<UISystem>().SetScreenSize({540, 960});
    EXPECT_EQ(NamesAt({270, 25}), (Names{"TopStrip"})) << "the strip is 50 pixels high on a half-size screen";
    // 60 would still hit a strip that had stayed 100 pixels high.
    EXPECT_TRUE(NamesAt({270, 60}).empty());
}

// The three images overlap, so only order decides. In place, X falls between its canvas's siblings
// P and Q; with its own sorting, X leaves that slot and goes above or below both.
TEST_F(Raycast, NestedCanvasesDrawInPlaceUnlessTheyOverrideSorting) {
    AddImage(world, "P", canvasNode, At(0, 0, 500, 500));
    RectTransform* nested = AddRect(world, "Nested", canvasNode, Stretch());
    Canvas* inner = nested->GetNode().AddComponent<Canvas>();
    AddImage(world, "X", &nested->GetNode(), At(0, 0, 500, 500));
    AddImage(world, "Q", canvasNode, At(0, 0, 500, 500));
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"Q", "X", "P"}));

    inner->OverrideSorting = true;
    inner->SortingOrder = 5;
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"X", "Q", "P"}));

    inner->SortingOrder = -1;
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"Q", "P", "X"}));
}

TEST_F(Raycast, HigherSortingOrderCanvasIsAbove) {
    Node* second = world.CreateNode("Popup");
    Canvas* popup = second->AddComponent<Canvas>();
    world.GetService<UISystem>().SetScreenSize({1080, 1920});
    AddImage(world, "PopupImage", second, At(0, 0, 300, 300));
    AddImage(world, "HudImage", canvasNode, At(0, 0, 300, 300));
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"PopupImage", "HudImage"})) << "equal orders: later canvas above";
    // The orders are set against creation order, so the result can only come from SortingOrder.
    canvas->SortingOrder = 2;
    popup->SortingOrder = 1;
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"HudImage", "PopupImage"}));
}

// Four images share one spot. Three are taken out, by an inactive node, a disabled component and a
// cleared RaycastTarget, and only the last one is left.
TEST_F(Raycast, WhatIsLeftOut) {
    Image* hidden = AddImage(world, "Inactive", canvasNode, At(0, 0, 100, 100));
    hidden->GetNode().SetActive(false);
    Image* off = AddImage(world, "Disabled", canvasNode, At(0, 0, 100, 100));
    off->SetEnabled(false);
    Image* see = AddImage(world, "NotATarget", canvasNode, At(0, 0, 100, 100));
    see->RaycastTarget = false;
    Image* kept = AddImage(world, "Kept", canvasNode, At(0, 0, 100, 100));
    kept->GetNode().AddComponent<Text>();  // a second graphic on a node is a second hit
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"Kept", "Kept"}));

    canvas->SetEnabled(false);
    EXPECT_TRUE(NamesAt(Screen(10, 10)).empty()) << "a disabled canvas draws nothing";
}

TEST_F(Raycast, CanvasGroupsThatDoNotBlockLetThePointerThrough) {
    RectTransform* panel = AddRect(world, "Panel", canvasNode, Stretch());
    CanvasGroup* group = panel->GetNode().AddComponent<CanvasGroup>();
    // Panel already exists, so Back has to be moved to the first place to lie behind it.
    AddImage(world, "Back", canvasNode, At(0, 0, 100, 100))->GetNode().SetSiblingIndex(0);
    AddImage(world, "PanelImage", &panel->GetNode(), At(0, 0, 100, 100));
    RectTransform* inner = AddRect(world, "Inner", &panel->GetNode(), Stretch());
    CanvasGroup* innerGroup = inner->GetNode().AddComponent<CanvasGroup>();
    AddImage(world, "InnerImage", &inner->GetNode(), At(0, 0, 100, 100));
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"InnerImage", "PanelImage", "Back"}));

    group->BlocksRaycasts = false;
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"Back"})) << "the switch reaches down the tree";

    // The inner group now answers for itself, and its own BlocksRaycasts is still on. PanelImage
    // stays out because it depends on the outer group alone.
    innerGroup->IgnoreParentGroups = true;
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"InnerImage", "Back"}));

    innerGroup->IgnoreParentGroups = false;
    // BlocksRaycasts is still false on the outer group, so both images return only because the
    // component is disabled.
    group->SetEnabled(false);
    EXPECT_EQ(NamesAt(Screen(10, 10)), (Names{"InnerImage", "PanelImage", "Back"})) << "a disabled group counts for nothing";
}

TEST_F(Raycast, WorldSpaceCanvasesTakeNoPointerInput) {
    Node* clock = world.CreateNode("TimeColock");
    // Made far larger than the screen so that the empty result comes from the canvas mode and not
    // from a miss.
    RectTransform* rect = AddRect(world, "Canvas", clock, At(0, 0, 5000, 5000));
    rect->GetNode().AddComponent<Canvas>()->Mode = RenderMode::WorldSpace;
    AddImage(world, "Time", &rect->GetNode(), At(0, 0, 5000, 5000));
    EXPECT_TRUE(NamesAt(Screen(10, 10)).empty());
    // It still draws.
    bool drawn = false;
    for (const DrawItem& item : world.GetService<UISystem>().DrawOrder())
        drawn = drawn || item.Element->GetNode().Name() == "Time";
    EXPECT_TRUE(drawn);
}

// Back is not a raycast target but is still drawn, first and so furthest behind. A child follows
// its parent, which puts it in front.
TEST_F(Raycast, DrawOrderIsBackToFrontAndKeepsNonTargets) {
    Image* back = AddImage(world, "Back", canvasNode, Stretch());
    back->RaycastTarget = false;
    Image* front = AddImage(world, "Front", canvasNode, At(0, 0, 10, 10));
    AddImage(world, "Child", &front->GetNode(), At(0, 0, 10, 10));
    std::vector<std::string> names;
    for (const DrawItem& item : world.GetService<UISystem>().DrawOrder()) {
        names.push_back(item.Element->GetNode().Name());
        EXPECT_EQ(item.Layer, canvas);
    }
    EXPECT_EQ(names, (Names{"Back", "Front", "Child"}));
}

// The two groups give 0.5 * 0.5 = 0.25, and the image's own alpha of 0.8 brings the drawn alpha to
// 0.2. Ignoring parent groups leaves only the inner 0.5.
TEST_F(Raycast, GroupAlphaMultipliesDownTheTree) {
    RectTransform* outer = AddRect(world, "Outer", canvasNode, Stretch());
    outer->GetNode().AddComponent<CanvasGroup>()->Alpha = 0.5f;
    RectTransform* inner = AddRect(world, "Inner", &outer->GetNode(), Stretch());
    CanvasGroup* innerGroup = inner->GetNode().AddComponent<CanvasGroup>();
    innerGroup->Alpha = 0.5f;
    Image* image = AddImage(world, "Image", &inner->GetNode(), At(0, 0, 10, 10));
    image->SetColor({1, 1, 1, 0.8f});
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image->GetNode()), 0.25f);
    EXPECT_FLOAT_EQ(image->DrawColor().A, 0.2f);
    innerGroup->IgnoreParentGroups = true;
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(image->GetNode()), 0.5f);
}

} // namespace
