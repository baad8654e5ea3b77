// The HUD panel on its shipped layout: screens, count and bar, the swipe hint, the result
// panels and the main button's 0.8-second wake-up, and the restart button's shortcut past the
// start screen. Messages go through the real message center; time passes by fixed steps.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "data/GameData.h"
#include "data/DataTypes.h"
#include "data/UIText.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/UiTypes.h"
#include "frame/FrameTypes.h"
#include "frame/MessageCenter.h"
#include "frame/StaticState.h"
#include "frame/TaskManager.h"
#include "game/Constant.h"
#include "game/GameControl.h"
#include "game/GameTypes.h"
#include "ui/GameUI.h"
#include "ui/PresentationTypes.h"

namespace {

// Builds the HUD from its prefab in a fresh world for each test, with process-wide state reset
// before and after. Tests drive it by posting messages or calling its handlers, then read its
// nodes.
class GameUiTest : public ::testing::Test {
protected:
    static constexpr float Dt = 0.02f;

    GameUiTest() {
        Frame::StaticState::ResetAllForTests();
        // A static initialiser runs once per process, however many fixtures are built. The types
        // and loaders must be registered before the prefab is loaded below.
        static const bool registered = [] {
            engine::RegisterAnimationTypes();
            engine::RegisterUiTypes();
            Frame::RegisterFrameTypes();
            Frame::RegisterDataTypes();
            RegisterGameTypes();
            GameUI::RegisterType();
            Frame::RegisterPresentationTypes();
            engine::RegisterAssetLoaders();
            return true;
        }();
        (void)registered;
        // The variable names the source folder; without it, content is looked for under the
        // working directory.
        const char* source = std::getenv("SCHOOLRUN_SOURCE");
        engine::Resources::SetRoot(std::filesystem::path(source ? source : ".") / "content");
        engine::Resources::ClearCache();
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        // The process id and test name keep test processes running side by side out of each
        // other's saved data.
        folder = std::filesystem::temp_directory_path() /
                 ("gameui-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Dropped before the store is swapped, so that data held from an earlier test does not
        // carry over into this one.
        Frame::GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(engine::KeyValueStore::Open(folder));

        // A level controller that never starts: the HUD reads its state and students, and
        // its loads are counted.
        engine::Node* game = world.CreateNode("Game");
        control = game->AddComponent<GameControl>();
        control->SetEnabled(false);
        control->LevelParent = engine::Ref<engine::Node>(world.CreateNode("Levels", game));
        // The lambda holds this fixture's address, so the destructor has to clear it before the
        // fixture is gone.
        GameObservers::LevelLoading = [this](const std::string&) { ++loads; };

        auto prefab = engine::Resources::Load<engine::Prefab>(Constant::GameUI.Path);
        // An EXPECT, since googletest's ASSERT macros cannot be used in a constructor. If the load
        // fails, ui stays null.
        EXPECT_TRUE(prefab);
        if (prefab) ui = prefab->Instantiate(world, nullptr)->GetComponent<GameUI>();
        world.Step(Dt);
    }
    ~GameUiTest() override {
        // The scene goes first, while the singletons and the store its components may use still
        // exist. The folder is removed last, after the store has been let go.
        world.ClearScene();
        Frame::StaticState::ResetAllForTests();
        GameControl::ResetForTests();
        GameObservers::LevelLoading = nullptr;
        Frame::GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(nullptr);
        engine::Application::ClearSystemLanguage();
        std::filesystem::remove_all(folder);
    }

    // Posts a message and steps once, so the center delivers it.
    void Post(const std::string& type) {
        auto m = std::make_shared<Frame::s_message>();
        m->m_type = type;
        Frame::MessageCenter::Instance()->add_message(m);
        world.Step(Dt);
    }
    void Seconds(float s) {
        // The small allowance absorbs float rounding: 0.7 takes 35 steps of 0.02, and a sum ending
        // just under 0.7 would otherwise add a 36th.
        for (float t = 0; t < s - 1e-4f; t += Dt) world.Step(Dt);
    }
    void Waiting(int n) {
        // The entries are blank; only their number matters to the HUD's count.
        control->students.assign(static_cast<size_t>(n), {});
    }
    // Reads the node's own flag, not its parents', and treats an empty reference as hidden. Tests
    // that need real visibility use ActiveInHierarchy instead.
    bool Shown(const engine::Ref<engine::Node>& n) const { return n.Get() && n->ActiveSelf(); }
    std::string Count() const { return ui->PersonNum->GetText(); }
    bool PressAwake() const { return ui->PressBtn->Interactable; }

    engine::World world;
    std::filesystem::path folder;
    GameControl* control = nullptr;
    GameUI* ui = nullptr;
    int loads = 0;
};

TEST_F(GameUiTest, StartsOnTheMainScreenWithTheHintHidden) {
    ASSERT_TRUE(ui);
    EXPECT_TRUE(Shown(ui->Main));
    EXPECT_FALSE(Shown(ui->Game));
    EXPECT_FALSE(Shown(ui->Hand));
    for (auto* panel : {&ui->TimeOutFail, &ui->LevelComplete, &ui->LoseStudetFail}) EXPECT_FALSE(Shown(*panel));
}

TEST_F(GameUiTest, CountsBoardedStudentsOnTheLabelAndTheBar) {
    Waiting(4);
    // The level number and the students are set before the message, because the HUD reads them
    // when it arrives.
    Frame::GameData::Instance().JsonData().PlayerData.level = 2;
    Post(Constant::Message_LevelLoaded);
    EXPECT_EQ(Count(), "0/4");
    EXPECT_FLOAT_EQ(ui->process->FillAmount(), 0);
    EXPECT_EQ(ui->Level->GetText(), "Level 2");
    Post(Constant::Message_RefrshPeople);
    Post(Constant::Message_RefrshPeople);
    // Each message counts one student: two of four fills half the bar.
    EXPECT_EQ(Count(), "2/4");
    EXPECT_FLOAT_EQ(ui->process->FillAmount(), 0.5f);
}

// With no students the count must still be written, without relying on a division by the total.
TEST_F(GameUiTest, ALevelWithoutStudentsCountsNoneOfNone) {
    Waiting(0);
    Post(Constant::Message_LevelLoaded);
    EXPECT_EQ(Count(), "0/0");
}

TEST_F(GameUiTest, TheHintComesWithTheBusAndGoesWithTheFirstSwipe) {
    Post(Constant::Message_LevelLoaded);
    Post(Constant::Message_StartGame);
    EXPECT_TRUE(Shown(ui->Hand));
    EXPECT_FALSE(PressAwake());
    // Without its trailing blank the type is another message.
    Post("Run");
    EXPECT_TRUE(Shown(ui->Hand));
    Post(Constant::Message_Run);
    EXPECT_FALSE(Shown(ui->Hand));
    EXPECT_TRUE(Shown(ui->Game));
    EXPECT_FALSE(Shown(ui->Main));
}

TEST_F(GameUiTest, EachEndShowsItsPanelAndWakesTheMainButtonAfterAWhile) {
    struct Case {
        const std::string* type;
        // A pointer to member lets the table name a panel of GameUI without needing the instance.
        engine::Ref<engine::Node> GameUI::*panel;
    };
    // The cases share one HUD, so each one runs a whole round from load to end.
    for (Case c : {Case{&Constant::Message_TimeOut, &GameUI::TimeOutFail}, Case{&Constant::Message_LoseStudent, &GameUI::LoseStudetFail},
                   Case{&Constant::Message_LevelComplete, &GameUI::LevelComplete}}) {
        Post(Constant::Message_LevelLoaded);
        Post(Constant::Message_StartGame);
        Post(Constant::Message_Run);
        // Set by hand so that the check below shows the end message clearing it.
        ui->isRefresh = true;
        Post(*c.type);
        EXPECT_TRUE(Shown(ui->*c.panel)) << *c.type;
        EXPECT_TRUE(Shown(ui->Main)) << *c.type;
        EXPECT_FALSE(Shown(ui->Game)) << *c.type;
        EXPECT_FALSE(ui->isRefresh) << *c.type;
        // With the step inside Post, at most 0.72 seconds have passed here, short of 0.8; the next
        // wait goes beyond it.
        Seconds(0.7f);
        EXPECT_FALSE(PressAwake()) << *c.type;
        Seconds(0.2f);
        EXPECT_TRUE(PressAwake()) << *c.type;
        // The next load hides the panel again.
        Post(Constant::Message_LevelLoaded);
        EXPECT_FALSE(Shown(ui->*c.panel)) << *c.type;
    }
}

// The same click is ignored while the level runs and starts exactly one load after it has ended.
TEST_F(GameUiTest, TheMainButtonLoadsOnlyOnceTheLevelHasEnded) {
    control->gameState(GameState::Run);
    ui->GameClick();
    EXPECT_EQ(loads, 0);
    control->gameState(GameState::End);
    ui->GameClick();
    EXPECT_EQ(loads, 1);
}

TEST_F(GameUiTest, RestartSkipsTheStartScreenUntilTheNextEnd) {
    // The load is asked for at once, and isRefresh makes the following LevelLoaded messages open
    // the game screen directly. An end message clears the flag, so the load after it shows the
    // start screen.
    ui->ReStart();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(ui->isRefresh);
    Post(Constant::Message_LevelLoaded);
    EXPECT_TRUE(Shown(ui->Game));
    EXPECT_FALSE(Shown(ui->Main));
    EXPECT_TRUE(ui->isRefresh) << "a load leaves it for the next restart";
    Post(Constant::Message_LevelLoaded);
    EXPECT_TRUE(Shown(ui->Game));
    Post(Constant::Message_LoseStudent);
    Post(Constant::Message_LevelLoaded);
    EXPECT_TRUE(Shown(ui->Main));
    EXPECT_FALSE(Shown(ui->Game));
}

TEST_F(GameUiTest, ALoadWithinTheWakeUpKeepsTheMainButtonAsleep) {
    Post(Constant::Message_LevelLoaded);
    Post(Constant::Message_StartGame);
    Post(Constant::Message_TimeOut);
    // Half of the wake-up delay: the task is still waiting when it is stopped.
    Seconds(0.4f);
    // What a level load does to the level's tasks.
    Frame::TaskManager::StopTask(Constant::tweenID.TweenID_Game);
    Post(Constant::Message_LevelLoaded);
    // 1.4 seconds in all, well past 0.8, so a wake-up that had survived the stop would have fired
    // by now.
    Seconds(1.0f);
    EXPECT_FALSE(PressAwake());
}

TEST_F(GameUiTest, TheButtonsClickThroughToTheirHandlers) {
    // The main button shows on an end screen only.
    control->gameState(GameState::End);
    Post(Constant::Message_LevelComplete);
    // Woken by hand to skip the 0.8-second wait; the test is about the click reaching its handler.
    ui->PressBtn->Interactable = true;
    EXPECT_TRUE(ui->PressBtn->Click());
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(ui->RefreshBtn->Click());
    EXPECT_EQ(loads, 2);
    // The refresh button goes the way of ReStart, which sets this flag as well as loading.
    EXPECT_TRUE(ui->isRefresh);
}

TEST_F(GameUiTest, LabelsFollowTheLanguage) {
    engine::Node* title = ui->Main->Find("Start/Title");
    ASSERT_TRUE(title);
    auto* text = title->GetComponent<engine::Text>();
    Frame::GameData::Instance().LoadCofig();
    // Changing the field alone announces nothing; the message that follows is what makes the
    // labels look up their text again.
    Frame::GameData::Instance().JsonData().PlayerData.language = Language::En;
    Post(Constant::Message_Language);
    EXPECT_EQ(text->GetText(), "School Run");
    Frame::GameData::Instance().JsonData().PlayerData.language = Language::Ch;
    Post(Constant::Message_Language);
    EXPECT_EQ(text->GetText(), "校车快跑");
}

} // namespace

namespace {

TEST_F(GameUiTest, EveryLocalisedLabelHasBothLanguages) {
    Frame::GameData::Instance().LoadCofig();
    const auto& table = Frame::GameData::Instance().translation;
    int labels = 0;
    for (auto* label : ui->GetNode().GetComponentsInChildren<Frame::UIText>(true)) {
        const std::string text = label->GetNode().GetComponent<engine::Text>()->GetText();
        ++labels;
        bool found = false;
        // A label may hold either language at this point, so a match in either column will do.
        for (const auto& row : table.array) found = found || row.CN == text || row.EN == text;
        EXPECT_TRUE(found) << label->GetNode().Path() << ": \"" << text << "\" has no row in Configs/Translation";
    }
    // A lower bound, so that the test cannot pass by finding no labels to check.
    EXPECT_GE(labels, 8);
}

} // namespace

namespace {

// One screen at a time: an end hides the start screen's title and tip and shows the main
// button with the label that says what it does there; the next load brings the start back.
TEST_F(GameUiTest, AnEndScreenHidesTheStartScreenAndLabelsTheMainButton) {
    struct Case {
        const char* message;
        const char* label;
    };
    const Case cases[] = {{"LevelComplete", "Next"}, {"TimeOut", "Retry"}, {"LoseStudent", "Retry"}};
    engine::Node* start = ui->Main->Find("Start");
    engine::Node* press = ui->Main->Find("PressBtn");
    // Both nodes are used through bare pointers below, so a renamed node stops the test here.
    ASSERT_TRUE(start && press);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Post(Constant::Message_LevelLoaded);
        EXPECT_TRUE(start->ActiveInHierarchy());
        EXPECT_FALSE(press->ActiveInHierarchy()) << "the main button shows on the start screen";
        Post(c.message);
        EXPECT_FALSE(start->ActiveInHierarchy()) << "the title and tip show through the end screen";
        // The labels sit under this button and can be visible only if it is, so the loop below
        // would mean little otherwise.
        ASSERT_TRUE(press->ActiveInHierarchy());
        // Checks both labels, so the wrong one staying visible next to the right one also fails.
        for (const char* label : {"Next", "Retry"})
            EXPECT_EQ(press->Find(label)->ActiveInHierarchy(), std::string(label) == c.label) << label;
    }
}

} // namespace

namespace {

// A level that cannot load leaves the start screen up with a line saying so, until one loads.
TEST_F(GameUiTest, ALevelThatCannotLoadSaysSoOnTheStartScreen) {
    Frame::GameData::Instance().LoadCofig();
    Frame::GameData::Instance().JsonData().PlayerData.language = Language::En;
    engine::Node* notice = ui->Main->Find("Start/Notice");
    ASSERT_TRUE(notice);
    // The notice starts hidden, so its appearance below is due to the message.
    EXPECT_FALSE(notice->ActiveInHierarchy());
    Post("LevelLoadError");
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_TRUE(ui->Main->ActiveInHierarchy());
    EXPECT_EQ(notice->Find("Text")->GetComponent<engine::Text>()->GetText(), "This Level Could Not Be Loaded");
    // One successful load is enough to take the notice away again.
    Post(Constant::Message_LevelLoaded);
    EXPECT_FALSE(notice->ActiveInHierarchy());
}

} // namespace
