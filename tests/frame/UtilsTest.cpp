/*
 * Checks small static helpers for formatting and joining text, logging arrays and changing the
 * children of a node, along with the zip calls. Node tests build their trees in the fixture's
 * world, and a LogCapture shows what a helper reported. Layer names and the string builder are
 * shared state, so the tests reset the first and check how the second is handed out.
 */
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "frame/Utils.h"
#include "frame/ZipUtil.h"


using namespace Frame;

namespace {

using UtilsTest = frametest::FrameTest;

TEST_F(UtilsTest, FormatFillsPositionalPlaceholders) {
    EXPECT_EQ(Utils::Format("{0}/{1}", 3, 10), "3/10");
    EXPECT_EQ(Utils::Format("{1}{0}{1}", "a", "b"), "bab");
    // A bool is written with a capital letter and a float without padding zeros.
    EXPECT_EQ(Utils::Format("{0} {1} {2}", true, 0.5f, std::string("x")), "True 0.5 x");
    // Doubled braces become single literal ones and use up no argument, so the 1 goes to the
    // second {0}.
    EXPECT_EQ(Utils::Format("{{0}} {0}", 1), "{0} 1");
    EXPECT_EQ(Utils::Format("plain"), "plain");
}

TEST_F(UtilsTest, FormatWithAMissingArgumentKeepsThePlaceholderAndLogs) {
    engine::LogCapture capture;
    // Only index 0 has an argument. The rest of the text is still filled in, and the unmatched
    // placeholder stays visible in the result.
    EXPECT_EQ(Utils::Format("{0}-{1}", 1), "1-{1}");
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

TEST_F(UtilsTest, ConcatJoinsInOrderAndReturnsItsOwnText) {
    std::string two = Utils::Concat("Level_0", "1");
    std::string three = Utils::Concat("a", "", "c");
    EXPECT_EQ(two, "Level_01") << "a later call leaves an earlier result alone";
    EXPECT_EQ(three, "ac");
}

TEST_F(UtilsTest, TheShareBuilderIsAlwaysHandedOutEmpty) {
    // Each call returns the same string after emptying it, so text built in it must be copied
    // before the next call.
    Utils::GetShareStringBuilder() += "left over";
    std::string& b = Utils::GetShareStringBuilder();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(&Utils::GetShareStringBuilder(), &b);
}

TEST_F(UtilsTest, ArrayPrintersLogTheTypeAndTheElements) {
    engine::LogCapture capture;
    Utils::PrintIntArray({1, 2, 3});
    // An empty array still logs its type prefix, so the line count stays one per call.
    Utils::PrintIntArray({});
    Utils::PrintBoolArray({true, false});
    ASSERT_EQ(capture.Lines().size(), 3u);
    EXPECT_EQ(capture.Lines()[0].Text, "int[]:1,2,3");
    EXPECT_EQ(capture.Lines()[1].Text, "int[]:");
    EXPECT_EQ(capture.Lines()[2].Text, "bool[]:True,False");
}

TEST_F(UtilsTest, HideAndShowChildren) {
    engine::Node* empty = world.CreateNode("empty");
    Utils::HideChildren(empty);
    EXPECT_TRUE(empty->ActiveSelf()) << "the node itself is untouched";
    engine::Node* parent = world.CreateNode("parent");
    engine::Node* a = world.CreateNode("a", parent);
    engine::Node* b = world.CreateNode("b", parent);
    Utils::HideChildren(parent);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(parent->ActiveSelf());
    Utils::ShowChildren(parent);
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_TRUE(b->ActiveSelf());
}

TEST_F(UtilsTest, DestoryChildrenTakesAllThree) {
    engine::Node* parent = world.CreateNode("parent");
    for (int i = 0; i < 3; ++i) world.CreateNode("c", parent);
    // All three must go, which a loop that skips entries as the child list shrinks would not
    // achieve. The count is read after a step, once the destruction has taken effect.
    Utils::DestoryChildren(parent);
    world.Step(frametest::Dt);
    EXPECT_EQ(parent->ChildCount(), 0);
}

TEST_F(UtilsTest, ChangeLayerReachesTheNodeAndItsActiveDescendants) {
    // Layer names are global, so they are reset before the test and again at its end to keep
    // "Road" out of other tests.
    engine::Layers::Reset();
    engine::Layers::SetName(8, "Road");
    engine::Node* root = world.CreateNode("root");
    engine::Node* active = world.CreateNode("active", root);
    engine::Node* deep = world.CreateNode("deep", active);
    engine::Node* hidden = world.CreateNode("hidden", root);
    hidden->SetActive(false);
    Utils::ChangeLayer(root, "Road");
    EXPECT_EQ(root->Layer(), 8);
    EXPECT_EQ(active->Layer(), 8);
    EXPECT_EQ(deep->Layer(), 8);
    // The inactive child keeps layer 0, so a node that is hidden during the change does not take
    // part in it.
    EXPECT_EQ(hidden->Layer(), 0);

    engine::LogCapture capture;
    Utils::ChangeLayer(root, "Nowhere");
    // An unknown name is reported once and leaves the layers as they were.
    EXPECT_EQ(root->Layer(), 8);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    engine::Layers::Reset();
}

TEST_F(UtilsTest, ZipOperationsDoNothing) {
    engine::LogCapture capture;
    ZipUtil::Unzip("a.zip", "out");
    ZipUtil::Zip("a.zip", {"x"});
    // The empty optional is the only answer. No archive or folder is needed, and nothing is
    // logged.
    EXPECT_FALSE(ZipUtil::ZipDirectoryContents("a.zip", "dir").has_value());
    EXPECT_TRUE(capture.Lines().empty());
}

} // namespace
