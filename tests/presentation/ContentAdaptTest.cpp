/*
 * Checks how ContentAdapt sizes a list node from its children, spacing and padding. The fixture's
 * List builds a viewport, a content node with a layout group, and n equal children, then adds the
 * component under test. Tests set a starting size, run StartToAdapt or one of the Adapt calls, and
 * read the result through Rect. An item size measured once is kept until a call asks for a reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "ui/ContentAdapt.h"

using namespace Frame;
using engine::RectTransform;

namespace {

class ContentAdaptTest : public ::testing::Test {
protected:
    // A content node anchored at its parent's top-left, holding `n` children of `size`.
    template <class Group>
    ContentAdapt* List(int n, engine::Vec2 size, LayoutType type) {
        engine::Node* parent = world.CreateNode("Viewport");
        parent->AddComponent<RectTransform>()->SetSizeDelta({500, 500});
        content = world.CreateNode("Content", parent);
        auto* rect = content->AddComponent<RectTransform>();
        // Both anchors sit on one point, so SizeDelta is the node's full size. With the pivot
        // there too, the left offset is 0 until the node is moved.
        rect->SetAnchorMin({0, 1});
        rect->SetAnchorMax({0, 1});
        rect->SetPivot({0, 1});
        auto* group = content->AddComponent<Group>();
        group->Padding.Left = 10;
        group->Padding.Right = 20;
        group->Padding.Top = 10;
        group->Padding.Bottom = 20;
        group->Spacing = 5;
        for (int i = 0; i < n; ++i) AddChild(size);
        auto* adapt = content->AddComponent<ContentAdapt>();
        // Set before the caller runs StartToAdapt, so the component knows which direction to fit.
        adapt->type = type;
        return adapt;
    }
    RectTransform* AddChild(engine::Vec2 size) {
        // The child count gives each item its number, Item0 first. List has to run before this,
        // since it sets content.
        auto* child = world.CreateNode("Item" + std::to_string(content->ChildCount()), content)->AddComponent<RectTransform>();
        child->SetSizeDelta(size);
        return child;
    }
    RectTransform* Rect() const { return content->GetComponent<RectTransform>(); }

    engine::World world;
    engine::Node* content = nullptr;
};

TEST_F(ContentAdaptTest, AVerticalListFitsItsChildrenAndMargins) {
    ContentAdapt* adapt = List<engine::VerticalLayoutGroup>(3, {80, 100}, LayoutType::Vertical);
    Rect()->SetSizeDelta({120, 0});
    adapt->StartToAdapt(false);
    // Three items of 100, two gaps of 5 and margins of 10 and 20 give 340. The width of 120 is
    // replaced by 0.
    EXPECT_EQ(Rect()->SizeDelta(), (engine::Vec2{0, 340}));
    EXPECT_FLOAT_EQ(adapt->height, 100);
    EXPECT_NE(adapt->vlg.Get(), nullptr);
}

// Two widths of 100, two gaps of 5 and margins of 30 give 240: the horizontal sum counts n - 1
// items where the vertical one counts n. The height is left as it was.
TEST_F(ContentAdaptTest, AHorizontalListCountsOneWidthFewerAndMovesToItsLeftAnchor) {
    ContentAdapt* adapt = List<engine::HorizontalLayoutGroup>(3, {100, 60}, LayoutType::Horizontal);
    Rect()->SetSizeDelta({50, 70});
    adapt->StartToAdapt(false);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().x, 240);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().y, 70);
    EXPECT_FLOAT_EQ(Rect()->OffsetMin().x, 0);
    EXPECT_FLOAT_EQ(Rect()->OffsetMax().x, 240);

    // Moved 30 right of its anchor, the right edge goes to |270 + 30| and the left to the anchor.
    Rect()->SetAnchoredPosition({30, 0});
    adapt->AdaptHor(false);
    EXPECT_FLOAT_EQ(Rect()->OffsetMin().x, 0);
    EXPECT_FLOAT_EQ(Rect()->OffsetMax().x, 300);
}

TEST_F(ContentAdaptTest, OneChild) {
    ContentAdapt* vertical = List<engine::VerticalLayoutGroup>(1, {80, 100}, LayoutType::Vertical);
    vertical->StartToAdapt(false);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().y, 130);
    // This second List call points content at a new node, so Rect reads the horizontal list from
    // here on.
    ContentAdapt* horizontal = List<engine::HorizontalLayoutGroup>(1, {100, 60}, LayoutType::Horizontal);
    horizontal->StartToAdapt(false);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().x, 30) << "the two margins only";
}

TEST_F(ContentAdaptTest, AnEmptyListIsLeftAlone) {
    ContentAdapt* adapt = List<engine::VerticalLayoutGroup>(0, {}, LayoutType::Vertical);
    Rect()->SetSizeDelta({120, 45});
    adapt->StartToAdapt(true);
    EXPECT_EQ(Rect()->SizeDelta(), (engine::Vec2{120, 45}));
    // -1 marks a height not yet measured; with no child to measure, it stays so even when a reset
    // is asked for.
    EXPECT_EQ(adapt->height, -1);
}

TEST_F(ContentAdaptTest, TheMeasuredSizeStaysUntilAReset) {
    ContentAdapt* adapt = List<engine::VerticalLayoutGroup>(2, {80, 100}, LayoutType::Vertical);
    adapt->StartToAdapt(false);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().y, 235);
    content->Child(0)->GetComponent<RectTransform>()->SetSizeDelta({80, 50});
    adapt->AdaptVer(false);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().y, 235);
    // The reset measures the first child again and uses its 50 for both items, though the second
    // is still 100: 2 * 50 + 5 + 30 = 135.
    adapt->AdaptVer(true);
    EXPECT_FLOAT_EQ(Rect()->SizeDelta().y, 135);
}

} // namespace
