/*
 * Exercises a stack of UI panels: opening one builds or reuses its node, enters it and pauses the
 * panel below, while closing pops it, exits it and resumes the one below. The fixture writes small
 * prefabs whose panel component notes enter and exit in a shared trace. Tests then compare that
 * trace, the stack of descriptors and the input state of each CanvasGroup. Types and prefab files
 * have to be in place before the first OpenUI, and panels are kept after closing, so reopening
 * gives the same component.
 */
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "frame/UIManager.h"
#include "tests/content/ContentFolder.h"

using namespace Frame;

namespace {

// Lives outside the fixture because the panels are built from prefab data and have no way to be
// handed a target. The fixture's constructor empties it for each test.
std::vector<std::string> trace;

// A panel that writes down what the manager does to it, and how its neighbours stood then.
class TracePanel : public UIBase {
public:
    ENGINE_COMPONENT(TracePanel)
    static void RegisterType() { engine::ComponentRegistry::Register<TracePanel>("TracePanel"); }
    void OnEnter() override {
        UIBase::OnEnter();
        // Written after the base call, while OnExit writes before it, so an entry falls within the
        // time the panel counts as entered.
        trace.push_back(GetNode().Name() + ".enter");
    }
    void OnExit() override {
        trace.push_back(GetNode().Name() + ".exit");
        UIBase::OnExit();
    }
};

// A panel kind that no prefab here carries, used to ask for an open panel under the wrong type.
class OtherPanel : public UIBase {
public:
    ENGINE_COMPONENT(OtherPanel)
};

class UIManagerTest : public frametest::FrameTest {
protected:
    UIManagerTest() {
        trace.clear();
        RegisterFrameTypes();
        engine::RegisterUiTypes();
        TracePanel::RegisterType();
        for (const char* name : {"A", "B", "GameUI"}) {
            // The node name equals the file name, so a trace entry such as "B.exit" and a
            // descriptor name can be compared directly. The CanvasGroup is what CatchesInput
            // reads.
            folder.Write(std::string("Prefabs/UI/") + name + ".prefab.json",
                         std::string(R"({"name": ")") + name + R"(", "components": [{"type": "TracePanel"}, {"type": "CanvasGroup"}]})");
        }
        // Loads as a node but has no panel component, which makes OpenUI fail after the prefab is
        // found.
        folder.Write("Prefabs/UI/Bare.prefab.json", R"({"name": "Bare"})");
        uiParents = world.CreateNode("uiParents");
        // A child that is no panel, so positions are counted among all children: with A and B open
        // there are 3, and the top panel must sit at index 2.
        world.CreateNode("Sibling", uiParents);
        // The manager gets the parent through a callback and not as a fixed node.
        manager.UiParentSource = [this] { return uiParents; };
    }

    // Stands for "not paused" in these tests. The panel must have a CanvasGroup, as the prefabs
    // with a TracePanel do.
    static bool CatchesInput(UIBase* panel) { return panel->canvasGroup->BlocksRaycasts; }
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const UIType& t : manager.PanelStack()) names.push_back(t.Name);
        return names;
    }

    testcontent::ContentFolder folder;
    UIManager& manager = UIManager::Instance();
    engine::Node* uiParents = nullptr;
    const UIType A{"Prefabs/UI/A"}, B{"Prefabs/UI/B"}, HUD{"Prefabs/UI/GameUI"};
};

using Names = std::vector<std::string>;

TEST_F(UIManagerTest, OpeningTheTopPanelAgainIsRefused) {
    UIBase* hud = manager.OpenUI(HUD);
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetNode().Parent(), uiParents);
    engine::LogCapture capture;
    // Refusal returns null and not the open panel, so a caller cannot use the result to reach it.
    // The stack is left as it was.
    EXPECT_EQ(manager.OpenUI(HUD), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Level, engine::LogLevel::Info);
    EXPECT_EQ(capture.Lines()[0].Text, "UI已经打开:GameUI");
    EXPECT_EQ(StackNames(), Names{"GameUI"});
}

TEST_F(UIManagerTest, ANewPanelIsEnteredBeforeTheOneBelowIsPaused) {
    UIBase* a = manager.OpenUI(A);
    UIBase* b = manager.OpenUI(B);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(b->GetNode().ActiveSelf());
    EXPECT_EQ(b->GetNode().SiblingIndex(), uiParents->ChildCount() - 1);
    EXPECT_FALSE(CatchesInput(a));
    EXPECT_TRUE(CatchesInput(b));

    trace.clear();
    EXPECT_EQ(manager.CloseUI(), b);
    // A appears nowhere in the trace: being uncovered resumes it without entering it again.
    EXPECT_EQ(trace, Names{"B.exit"});
    EXPECT_TRUE(CatchesInput(a)) << "resumed before B exits";
    EXPECT_FALSE(b->GetNode().ActiveSelf());
    ASSERT_TRUE(manager.CurrentUI());
    EXPECT_EQ(manager.CurrentUI()->Name, "A");
}

TEST_F(UIManagerTest, OpeningAPanelBelowTheTopEntersAndPushesItAgain) {
    UIBase* a = manager.OpenUI(A);
    UIBase* b = manager.OpenUI(B);
    trace.clear();
    EXPECT_EQ(manager.OpenUI(A), a) << "the same component, made once";
    EXPECT_EQ(trace, Names{"A.enter"});
    // The stack holds descriptors and not panels, so one panel may stand in it twice, while its
    // node exists once and moves to the end of its siblings.
    EXPECT_EQ(StackNames(), (Names{"A", "B", "A"}));
    EXPECT_FALSE(CatchesInput(b));
    EXPECT_FALSE(CatchesInput(a)) << "entering does not resume";
    EXPECT_EQ(a->GetNode().SiblingIndex(), uiParents->ChildCount() - 1);
}

TEST_F(UIManagerTest, ClosedPanelsAreReusedAndAnAnimatedPanelStaysActive) {
    UIBase* a = manager.OpenUI(A);
    // The animator is set only after opening, so it affects the closing alone. Without one,
    // closing switches the node off, as B shows above. With one, the node stays active.
    a->animator = a->GetNode().AddComponent<engine::Animator>();
    manager.CloseUI();
    EXPECT_TRUE(a->GetNode().ActiveSelf());
    EXPECT_FALSE(manager.CurrentUI());
    EXPECT_EQ(manager.OpenUI(A), a);
}

TEST_F(UIManagerTest, GetUIByKind) {
    manager.OpenUI(A);
    engine::LogCapture capture;
    EXPECT_NE(manager.GetUI<TracePanel>(A), nullptr);
    EXPECT_NE(manager.GetUI<UIBase>(A), nullptr);
    // A panel that exists but is of another kind gives null without a log line. Only a panel that
    // was never opened logs "NoPanel".
    EXPECT_EQ(manager.GetUI<OtherPanel>(A), nullptr);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(manager.GetUI<UIBase>(B), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Text, "NoPanel");
}

TEST_F(UIManagerTest, FailuresLogOneLine) {
    struct Case {
        const char* What;
        std::function<void(UIManager&)> Act;
        engine::LogLevel Level;
        std::string Line;
    };
    const Case cases[] = {
        {"push none", [](UIManager& m) { m.PushUI(nullptr); }, engine::LogLevel::Error, "UI为空！"},
        {"close with none open", [](UIManager& m) { EXPECT_EQ(m.CloseUI(), nullptr); }, engine::LogLevel::Info, "未发现UI"},
        {"pop with none open", [](UIManager& m) { EXPECT_FALSE(m.PopPanel()); }, engine::LogLevel::Info, "未发现UI"},
        {"a panel without its component", [](UIManager& m) { EXPECT_EQ(m.OpenUI(UIType("Prefabs/UI/Bare")), nullptr); },
         engine::LogLevel::Error, "未找到UI:Bare"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the count at exactly one line, whatever earlier
        // cases logged.
        engine::LogCapture capture;
        c.Act(manager);
        ASSERT_EQ(capture.Lines().size(), 1u) << c.What;
        EXPECT_EQ(capture.Lines()[0].Level, c.Level) << c.What;
        EXPECT_EQ(capture.Lines()[0].Text, c.Line) << c.What;
    }
    // The panel without its component must not leave its descriptor behind, or a later CloseUI
    // would find an entry with no panel.
    EXPECT_TRUE(manager.PanelStack().empty());
}

TEST_F(UIManagerTest, ClosingAPanelThatWasDestroyedLogsItsName) {
    UIBase* a = manager.OpenUI(A);
    world.Destroy(a->GetNode());
    // The node goes away during this step, so the manager is left with a descriptor whose panel no
    // longer exists.
    world.Step(frametest::Dt);
    engine::LogCapture capture;
    EXPECT_EQ(manager.CloseUI(), nullptr);
    EXPECT_TRUE(capture.Contains("未找到UI:A"));
    EXPECT_TRUE(manager.PanelStack().empty()) << "the descriptor is already popped";
    UIBase* again = manager.OpenUI(A);
    ASSERT_NE(again, nullptr) << "a destroyed panel is made anew";
}

TEST_F(UIManagerTest, ClearForgetsPanelsAndLeavesTheirNodes) {
    UIBase* a = manager.OpenUI(A);
    manager.Clear();
    EXPECT_FALSE(manager.CurrentUI());
    // Clear empties only the manager's own records. The node stays in the world, still active, and
    // GetUI no longer finds the panel.
    EXPECT_TRUE(a->GetNode().ActiveSelf());
    engine::LogCapture capture;
    EXPECT_EQ(manager.GetUI<UIBase>(A), nullptr);
    EXPECT_TRUE(capture.Contains("NoPanel"));
}

} // namespace
