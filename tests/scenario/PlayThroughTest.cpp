// The real game, played headless from boot: the autopilot's wins, the ways a level is lost,
// the HUD's buttons around a level's end, steering into a closed side, and the first and
// second boot, and saved level numbers out of range.

#include <string>

#include "tests/scenario/GameRun.h"

namespace scenario {
namespace {

// Level 1 from its start: up to the first crossing, left to the end of the street, up past
// one student to the top corner, right into the school. Each turn waits until the bus has
// stopped against the street's end, so the frames need no precision.
const char* const LostRoute = "80 swipe Up\n240 swipe Left\n330 swipe Up\n520 swipe Right\n";

TEST(PlayThrough, TheAutopilotWinsBothLevelsAndTheSaveKeepsTheLevel) {
    auto data = FreshDataDir();
    GameRun run = Play(data, "", "--frames 6000 --autopilot");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.Messages("LevelComplete"), 2);
    EXPECT_EQ(run.Messages("TimeOut"), 0);
    EXPECT_EQ(run.Messages("LoseStudent"), 0);
    std::vector<std::string> levels{"Prefabs/Levels/Level_01", "Prefabs/Levels/Level_02"};
    EXPECT_EQ(run.Levels(), levels);
    EXPECT_EQ(run.End.value("reason", ""), "quit");
    EXPECT_EQ(run.End.value("level", 0), 2);
    EXPECT_EQ(run.End.value("waiting", -1), 0);
    EXPECT_EQ(run.End.value("aboard", -1), 5);
    EXPECT_LT(run.End.value("distance", 1e9), 78.0) << "level 2's budget";
    EXPECT_EQ(run.Report()["hud"].value("count", ""), "5/5");
    EXPECT_TRUE(run.Report()["hud"].value("complete", false));
    // The win's raised level is stored: a player who quits now goes on with level 2.
    EXPECT_EQ(SavedLevel(data), 2);
    // The plan lines weigh each plan against its level's budget.
    std::vector<std::string> plans;
    for (const auto& e : run.Events) {
        if (e.value("event", "") == "autopilot") plans.push_back(e.value("level", "") + ": " + e.value("plan", ""));
    }
    ASSERT_EQ(plans.size(), 2u);
    EXPECT_NE(plans[0].find("Level_01: plan: "), std::string::npos) << plans[0];
    EXPECT_NE(plans[0].find(" of 90.0 units ("), std::string::npos) << plans[0];
    EXPECT_NE(plans[1].find("Level_02: plan: "), std::string::npos) << plans[1];
    EXPECT_NE(plans[1].find(" of 78.0 units ("), std::string::npos) << plans[1];
}

TEST(PlayThrough, DrivingBackAndForthRunsOutOfBudgetOnce) {
    std::string script;
    for (int i = 0; i < 20; ++i) script += std::to_string(80 + i * 130) + (i % 2 ? " swipe Down\n" : " swipe Up\n");
    script += "2900 quit\n";
    GameRun run = Play(FreshDataDir(), script, "");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.Messages("TimeOut"), 1);
    EXPECT_EQ(run.End.value("state", ""), "End");
    EXPECT_GE(run.End.value("distance", 0.0), 90.0);
    EXPECT_FALSE(run.Playing("开车")) << "the drive sound stops at the time-out";
    EXPECT_TRUE(run.Playing("背景音乐"));
    EXPECT_TRUE(run.Report()["hud"].value("timeOut", false));
    EXPECT_TRUE(run.Report()["hud"].value("press", false)) << "the main button wakes 0.8 s after the end";
}

TEST(PlayThrough, ReachingTheSchoolWithAStudentWaitingLosesTheLevel) {
    auto data = FreshDataDir();
    GameRun run = Play(data, std::string(LostRoute) + "700 quit\n", "");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.Messages("LoseStudent"), 1);
    EXPECT_EQ(run.Messages("LevelComplete"), 0);
    EXPECT_EQ(run.End.value("level", 0), 1);
    EXPECT_EQ(run.End.value("waiting", 0), 2);
    for (const auto& s : run.Report()["students"]) {
        if (s.value("active", false)) {
            EXPECT_TRUE(s.value("Anger", false)) << s.dump();
        }
    }
    EXPECT_FALSE(run.Report().value("arriveEffect", true));
    EXPECT_TRUE(run.Report()["hud"].value("lost", false));
    EXPECT_FALSE(run.Playing("开车"));
}

TEST(PlayThrough, RestartDuringPlayGoesStraightToThePlayScreen) {
    GameRun run = Play(FreshDataDir(), "80 swipe Up\n150 click Main/Canvas/uiParents/GameUI/RefreshBtn\n170 quit\n", "");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.Messages("LevelLoaded"), 2);
    EXPECT_EQ(run.Levels().size(), 2u);
    const auto& hud = run.Report()["hud"];
    EXPECT_TRUE(hud.value("game", false));
    EXPECT_FALSE(hud.value("main", true));
    EXPECT_EQ(hud.value("count", ""), "0/3");
    EXPECT_FALSE(hud.value("press", true)) << "disabled since the first level's start";
    EXPECT_EQ(run.End.value("state", ""), "None");
    EXPECT_FALSE(run.Playing("开车")) << "the restart stopped the drive sound";
}

TEST(PlayThrough, RestartRightAfterAnEndKeepsTheMainButtonAsleep) {
    auto data = FreshDataDir();
    const int end = Play(data, std::string(LostRoute) + "700 quit\n", "").FirstMessage("LoseStudent");
    ASSERT_GT(end, 0);
    std::string script = std::string(LostRoute) + std::to_string(end + 20) + " click Main/Canvas/uiParents/GameUI/RefreshBtn\n" +
                         std::to_string(end + 20 + 60) + " quit\n";
    GameRun run = Play(FreshDataDir("again"), script, "");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.FirstMessage("LoseStudent"), end);
    EXPECT_EQ(run.Messages("LevelLoaded"), 2);
    EXPECT_FALSE(run.Report()["hud"].value("press", true)) << "the stopped task never woke it";
    EXPECT_TRUE(run.Report()["hud"].value("game", false));
}

TEST(PlayThrough, TwoLoadsWithinAFewFramesShowTheClockOnlyAfterTheSecond) {
    // Loads at frames 100 and 110; the first load's clock task would fire near frame 118.
    const std::string clicks = "100 click Main/Canvas/uiParents/GameUI/RefreshBtn\n110 click Main/Canvas/uiParents/GameUI/RefreshBtn\n";
    GameRun early = Play(FreshDataDir("early"), clicks + "123 quit\n", "");
    GameRun late = Play(FreshDataDir("late"), clicks + "132 quit\n", "");
    ASSERT_EQ(early.Code, 0);
    EXPECT_EQ(early.Messages("LevelLoaded"), 3);
    EXPECT_FALSE(early.Report().value("clock", true));
    EXPECT_TRUE(late.Report().value("clock", false));
}

TEST(PlayThrough, ASwipeTowardAClosedSideStopsTheBus) {
    // The start street runs along z: a left swipe there is refused and stops the bus.
    GameRun soon = Play(FreshDataDir("soon"), "80 swipe Up\n95 swipe Left\n140 quit\n", "");
    GameRun later = Play(FreshDataDir("later"), "80 swipe Up\n95 swipe Left\n300 quit\n", "");
    ASSERT_EQ(soon.Code, 0);
    EXPECT_EQ(soon.End.value("state", ""), "Run");
    EXPECT_EQ(soon.End["bus"], later.End["bus"]);
    EXPECT_GT(soon.End.value("distance", 0.0), 0.0);
    EXPECT_LT(soon.End.value("distance", 9.0), 2.0);
    EXPECT_FALSE(later.Playing("开车"));
}

TEST(PlayThrough, TheFirstBootSpeaksTheSystemLanguage) {
    struct Case {
        const char* language;
        const char* title;
    };
    for (Case c : {Case{"ChineseSimplified", "校车快跑"}, Case{"English", "School Run"}}) {
        GameRun run = Play(FreshDataDir(c.language), "30 quit\n", "", c.language);
        ASSERT_EQ(run.Code, 0) << c.language;
        EXPECT_EQ(run.Report()["hud"].value("title", ""), c.title) << c.language;
        EXPECT_EQ(run.Messages("ChangeLanguage"), 1) << c.language;
    }
}

// Writes a level number into the save document of a first boot in `data`.
void SaveLevel(const std::filesystem::path& data, long long level) {
    auto file = data / "save" / "store.json";
    std::ifstream in(file);
    auto store = nlohmann::json::parse(in);
    in.close();
    auto doc = nlohmann::json::parse(store["Data"].get<std::string>());
    doc["PlayerData"]["level"] = level;
    store["Data"] = doc.dump(4);
    std::ofstream(file) << store.dump(4);
}

TEST(PlayThrough, ASavedLevelBelowOnePlaysLevelOneAndAWinMovesItOn) {
    auto data = FreshDataDir();
    ASSERT_EQ(Play(data, "30 quit\n", "").Code, 0);
    SaveLevel(data, 0);
    GameRun looked = Play(data, "30 quit\n", "");
    ASSERT_EQ(looked.Code, 0);
    EXPECT_EQ(looked.Levels(), std::vector<std::string>{"Prefabs/Levels/Level_01"});
    EXPECT_EQ(looked.Report()["hud"].value("caption", ""), "Level 1");
    EXPECT_EQ(looked.End.value("errors", -1), 0);
    EXPECT_EQ(SavedLevel(data), 0) << "the number is kept until a win";

    GameRun won = Play(data, "", "--frames 3000 --autopilot");
    ASSERT_EQ(won.Code, 0);
    EXPECT_EQ(won.Messages("LevelComplete"), 2);
    EXPECT_EQ(won.Levels(), (std::vector<std::string>{"Prefabs/Levels/Level_01", "Prefabs/Levels/Level_02"}));
    EXPECT_EQ(SavedLevel(data), 2);
}

TEST(PlayThrough, ASavedLevelAtTheLimitReplaysLevelTwoAndAWinStoresLevelTwo) {
    auto data = FreshDataDir();
    ASSERT_EQ(Play(data, "30 quit\n", "").Code, 0);
    SaveLevel(data, 2147483647);
    GameRun run = Play(data, "", "--frames 3000 --autopilot");
    ASSERT_EQ(run.Code, 0);
    ASSERT_GE(run.Levels().size(), 2u);
    EXPECT_EQ(run.Levels()[0], "Prefabs/Levels/Level_02");
    EXPECT_EQ(run.Levels()[1], "Prefabs/Levels/Level_02");
    EXPECT_GE(run.Messages("LevelComplete"), 1);
    EXPECT_EQ(SavedLevel(data), 2);
}

TEST(PlayThrough, ASecondBootKeepsTheSavedLevel) {
    auto data = FreshDataDir();
    ASSERT_EQ(Play(data, "30 quit\n", "").Code, 0);
    // The first boot saved its document; move its level on as a finished level 1 would.
    auto file = data / "save" / "store.json";
    std::ifstream in(file);
    auto store = nlohmann::json::parse(in);
    in.close();
    auto doc = nlohmann::json::parse(store["Data"].get<std::string>());
    ASSERT_EQ(doc["PlayerData"]["level"], 1);
    doc["PlayerData"]["level"] = 2;
    store["Data"] = doc.dump(4);
    std::ofstream(file) << store.dump(4);

    GameRun run = Play(data, "30 quit\n", "", "ChineseSimplified");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.Levels(), std::vector<std::string>{"Prefabs/Levels/Level_02"});
    EXPECT_EQ(run.Report()["hud"].value("caption", ""), "Level 2");
    EXPECT_EQ(run.Messages("ChangeLanguage"), 0) << "the saved language holds";
    EXPECT_EQ(run.Report()["hud"].value("title", ""), "School Run");
}

} // namespace
} // namespace scenario
