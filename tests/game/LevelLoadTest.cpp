#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/core/Camera.h"
#include "engine/ui/Image.h"
#include "game/CarControl.h"
#include "frame/BezierUtils.h"

using engine::Vec3;
using gametest::Near3;
using gametest::PlayTest;

namespace {

TEST(LevelPathTest, LevelsOfThreeOrMorePlayTheSecondScene) {
    EXPECT_EQ(GameControl::LevelPath(1), "Prefabs/Levels/Level_01");
    EXPECT_EQ(GameControl::LevelPath(2), "Prefabs/Levels/Level_02");
    EXPECT_EQ(GameControl::LevelPath(3), "Prefabs/Levels/Level_02");
    EXPECT_EQ(GameControl::LevelPath(7), "Prefabs/Levels/Level_02");
}

TEST(LevelPathTest, NumbersBelowOnePlayTheFirstLevelAndTheLimitsStayInRange) {
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    struct Case {
        int saved;
        int number;
        const char* path;
    };
    for (Case c : {Case{0, 1, "Prefabs/Levels/Level_01"}, Case{-1, 1, "Prefabs/Levels/Level_01"},
                   Case{lowest, 1, "Prefabs/Levels/Level_01"}, Case{1, 1, "Prefabs/Levels/Level_01"},
                   Case{2, 2, "Prefabs/Levels/Level_02"}, Case{7, 7, "Prefabs/Levels/Level_02"},
                   Case{highest, highest, "Prefabs/Levels/Level_02"}}) {
        EXPECT_EQ(GameControl::LevelNumber(c.saved), c.number) << c.saved;
        EXPECT_EQ(GameControl::LevelPath(c.saved), c.path) << c.saved;
    }
}

TEST_F(PlayTest, StartLoadsTheSavedLevelAndFindsItsParts) {
    engine::LogCapture log;
    std::vector<std::string> loads;
    GameObservers::LevelLoading = [&](const std::string& path) { loads.push_back(path); };
    Steps(1);
    EXPECT_EQ(loads, (std::vector<std::string>{"Prefabs/Levels/Level_01"}));
    ASSERT_NE(control->Level(), nullptr);
    EXPECT_EQ(control->Level()->Parent(), control->LevelParent.Get());
    ASSERT_NE(Bus(), nullptr);
    EXPECT_EQ(Bus()->Name(), "SchoolBus");
    EXPECT_EQ(control->busHitzone->Name(), "hitzone");
    ASSERT_EQ(control->students.size(), 2u);
    EXPECT_EQ(control->students[0]->GetNode().Parent()->Name(), "S1");
    EXPECT_EQ(control->students[1]->GetNode().Parent()->Name(), "S2");
    EXPECT_EQ(control->schoolBusStates, (std::vector<std::string>{"Idle", "run", "aboard"}));
    EXPECT_EQ(control->studentStates, (std::vector<std::string>{"Anger", "Shangche", "Idle", "Hello", "Shake"}));
    EXPECT_EQ(control->gameState(), GameState::None);
    EXPECT_EQ(control->timeImage->FillAmount(), 0);
    EXPECT_EQ(Car()->HitRoad.Get(), Car()->StartPos.Get());
    EXPECT_TRUE(Car()->CarApearEffect->ActiveSelf());
    EXPECT_EQ(control->CameraPos, Vec3(0, 12, -8));
    Steps(1);
    EXPECT_EQ(messages.Count("LevelLoaded"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].Text);
}

TEST_F(PlayTest, ASavedLevelBelowOnePlaysLevelOneAndKeepsItsNumber) {
    Steps(1);
    engine::LogCapture log;
    std::vector<std::string> loads;
    GameObservers::LevelLoading = [&](const std::string& path) { loads.push_back(path); };
    for (int saved : {0, -4, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(saved);
        PlayerData().level = saved;
        Frame::GameData::Instance().UpdateData();
        loads.clear();
        control->LoadLevel();
        EXPECT_EQ(loads, (std::vector<std::string>{"Prefabs/Levels/Level_01"}));
        ASSERT_NE(control->Level(), nullptr);
        EXPECT_EQ(control->students.size(), 2u);
        EXPECT_EQ(control->LevelBudget(), 40.0f) << "level 1's budget";
        EXPECT_EQ(PlayerData().level, saved) << "the save is only rewritten by a win";
        const auto stored = nlohmann::json::parse(engine::KeyValueStore::GetString(Frame::GameData::Key));
        EXPECT_EQ(stored["PlayerData"]["level"], saved);
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0)
        << (log.Lines().empty() ? "" : log.Lines()[0].Text);
}

TEST_F(PlayTest, ALoadStopsTheDriveSoundOfTheBusItReplaces) {
    Arrive();
    Car()->OnSwipeHandler("Up");
    Steps(3);
    ASSERT_TRUE(Playing(Constant::sound.Sound_Drive));
    CarControl* old = Car();
    control->LoadLevel(); // what the HUD's restart does
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive));
    EXPECT_FALSE(old->carSound);
    Steps(30);
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive)) << "the new bus stands until a swipe";
    // And it plays again once the new bus drives.
    Arrive();
    Car()->OnSwipeHandler("Up");
    Steps(3);
    EXPECT_TRUE(Playing(Constant::sound.Sound_Drive));
}

} // namespace
