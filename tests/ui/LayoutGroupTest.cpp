#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"

#include <vector>

#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace uitest;

namespace {

// A group rectangle centred on the world origin, children of given sizes under it.
class Layout : public ::testing::Test {
protected:
    template <class G>
    G* MakeGroup(Vec2 size, std::vector<Vec2> childSizes) {
        group = AddRect(world, "Group", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size});
        for (size_t i = 0; i < childSizes.size(); ++i)
            children.push_back(AddRect(world, "Child" + std::to_string(i), &group->GetNode(),
                                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, childSizes[i]}));
        G* g = group->GetNode().AddComponent<G>();
        g->ChildForceExpandWidth = false;
        g->ChildForceExpandHeight = false;
        return g;
    }
    void Run() { LayoutRebuilder::ForceRebuild(*group); }
    void Expect(size_t child, float x0, float y0, float x1, float y1) {
        Rectangle r = children[child]->WorldRect();
        std::string what = "child " + std::to_string(child);
        ExpectRect(r, x0, y0, x1 - x0, y1 - y0, what);
    }

    World world;
    RectTransform* group = nullptr;
    std::vector<RectTransform*> children;
};

const RectOffset padding{10, 20, 30, 40};

TEST_F(Layout, VerticalPaddingAndSpacing) {
    auto* g = MakeGroup<VerticalLayoutGroup>({300, 500}, {{100, 50}, {80, 60}});
    g->Padding = padding;
    g->Spacing = 5;
    Run();
    // The group runs -150..150 by -250..250; the column starts 10 from the left, 30 from the top.
    Expect(0, -140, 170, -40, 220);
    Expect(1, -140, 105, -60, 165);
}

TEST_F(Layout, VerticalChildAlignment) {
    auto* g = MakeGroup<VerticalLayoutGroup>({300, 500}, {{100, 50}, {80, 60}});
    g->Padding = padding;
    g->Spacing = 5;
    g->ChildAlignment = TextAnchor::MiddleCenter;
    Run();
    // The column is 185 with padding: it starts (500 - 185) / 2 below the top padding's start.
    Expect(0, -55, 12.5f, 45, 62.5f);
    Expect(1, -45, -52.5f, 35, 7.5f);

    g->ChildAlignment = TextAnchor::LowerRight;
    Run();
    Expect(0, 30, -145, 130, -95);
    Expect(1, 50, -210, 130, -150);
}

TEST_F(Layout, VerticalControlsChildSizes) {
    auto* g = MakeGroup<VerticalLayoutGroup>({300, 500}, {{100, 50}, {80, 60}});
    g->Padding = padding;
    g->Spacing = 5;
    g->ChildControlWidth = true;
    g->ChildForceExpandWidth = true;
    g->ChildControlHeight = true;
    g->ChildForceExpandHeight = true;
    Run();
    // Children with no preferred size share the spare height: (500 - 70 - 5) / 2 each.
    Expect(0, -140, 7.5f, 130, 220);
    Expect(1, -140, -210, 130, 2.5f);
}

TEST_F(Layout, HorizontalPaddingAndSpacing) {
    auto* g = MakeGroup<HorizontalLayoutGroup>({400, 100}, {{100, 50}, {100, 40}, {100, 50}});
    g->Padding = {10, 20, 5, 5};
    g->Spacing = 5;
    Run();
    Expect(0, -190, -5, -90, 45);
    Expect(1, -85, 5, 15, 45);
    Expect(2, 20, -5, 120, 45);
}

TEST_F(Layout, HorizontalForceExpandSpreadsCells) {
    auto* g = MakeGroup<HorizontalLayoutGroup>({400, 100}, {{100, 50}, {100, 50}});
    g->ChildForceExpandWidth = true;
    Run();
    Expect(0, -200, 0, -100, 50);
    Expect(1, 0, 0, 100, 50);
    g->ChildAlignment = TextAnchor::MiddleCenter;
    Run();
    Expect(0, -150, -25, -50, 25);
    Expect(1, 50, -25, 150, 25);
}

TEST_F(Layout, InactiveChildrenTakeNoPlace) {
    auto* g = MakeGroup<VerticalLayoutGroup>({300, 500}, {{100, 50}, {80, 60}});
    g->Spacing = 5;
    children[0]->GetNode().SetActive(false);
    Run();
    Expect(1, -150, 190, -70, 250);
}

TEST_F(Layout, ReverseArrangement) {
    auto* g = MakeGroup<HorizontalLayoutGroup>({400, 100}, {{100, 50}, {50, 50}});
    g->ReverseArrangement = true;
    Run();
    Expect(1, -200, 0, -150, 50);
    Expect(0, -150, 0, -50, 50);
}

// The sizes a list's fitter computes from a group: margins, gaps and children.
TEST_F(Layout, PreferredSizeOfAGroup) {
    auto* v = MakeGroup<VerticalLayoutGroup>({300, 10}, {{100, 100}, {100, 100}, {100, 100}});
    v->Padding = {0, 0, 10, 20};
    v->Spacing = 5;
    EXPECT_FLOAT_EQ(v->PreferredSize(1), 340);
    EXPECT_FLOAT_EQ(v->PreferredSize(0), 100);

    auto* fitter = group->GetNode().AddComponent<ContentSizeFitter>();
    fitter->VerticalFit = FitMode::PreferredSize;
    Run();
    EXPECT_FLOAT_EQ(group->SizeDelta().y, 340);
    EXPECT_FLOAT_EQ(group->SizeDelta().x, 300) << "the unconstrained axis is left alone";
    // Fitted before placing: the first child sits at the top padding of the grown group.
    Expect(0, -150, 60, -50, 160);
}

TEST_F(Layout, NestedGroupReportsItsSizeToTheOuterGroup) {
    auto* outer = MakeGroup<VerticalLayoutGroup>({300, 500}, {{100, 10}});
    outer->ChildControlHeight = true;
    Node* row = &children[0]->GetNode();
    AddRect(world, "A", row, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 30}});
    AddRect(world, "B", row, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 40}});
    auto* inner = row->AddComponent<HorizontalLayoutGroup>();
    inner->Padding = {0, 0, 5, 5};
    inner->ChildForceExpandHeight = false;  // a forced cross axis would report the row flexible
    Run();
    EXPECT_FLOAT_EQ(children[0]->Rect().Height, 50);
}

// Widths are settled before heights: a wrapped label's height depends on the width it got.
TEST_F(Layout, ControlledLabelWrapsAtTheWidthItIsGiven) {
    auto* g = MakeGroup<VerticalLayoutGroup>({100, 500}, {{10, 10}});
    g->ChildControlWidth = true;
    g->ChildControlHeight = true;
    auto* label = children[0]->GetNode().AddComponent<Text>();
    label->SetFont(std::make_shared<FixedFont>());
    label->FontSize = 20;  // 10 a glyph, 25 a line
    label->SetText("aaa bbb ccc");
    Run();
    EXPECT_FLOAT_EQ(children[0]->Rect().Width, 100);
    EXPECT_FLOAT_EQ(children[0]->Rect().Height, 50) << "two lines at 100 wide";

    auto* fitter = group->GetNode().AddComponent<ContentSizeFitter>();
    fitter->HorizontalFit = FitMode::PreferredSize;
    Run();
    EXPECT_FLOAT_EQ(group->Rect().Width, 110) << "the label's unwrapped width";
    EXPECT_FLOAT_EQ(children[0]->Rect().Height, 25);
}

TEST_F(Layout, TheUiSystemLaysOutEachFrame) {
    auto* g = MakeGroup<VerticalLayoutGroup>({300, 500}, {{100, 50}, {80, 60}});
    // The system lays out what lies under a canvas; a world-space one keeps the group's size.
    group->GetNode().AddComponent<Canvas>()->Mode = RenderMode::WorldSpace;
    g->Spacing = 5;
    world.Step(1.0f / 60);
    Expect(0, -150, 200, -50, 250);
    g->Spacing = 15;
    world.Step(1.0f / 60);
    Expect(1, -150, 125, -70, 185);

    // An inactive group waits, unless rebuilt on demand.
    group->GetNode().SetActive(false);
    g->Spacing = 0;
    world.Step(1.0f / 60);
    Expect(1, -150, 125, -70, 185);
    Run();
    Expect(1, -150, 140, -70, 200);
}

} // namespace
