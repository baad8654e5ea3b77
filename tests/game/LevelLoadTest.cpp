/*
 * Checks which prefab a level number leads to and what the first step of the game leaves behind.
 * Loading happens in that step, so the loading observer is set before it. The parts found and
 * their start values are then compared, and a second step delivers the message about the load.
 */
#include <string>
#include <vector>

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

TEST_F(PlayTest, StartLoadsTheSavedLevelAndFindsItsParts) {
    // Created before the first step, so that errors logged during the load are counted at the end.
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
    // Until the bus enters a road piece, the start marker serves as its current one, so a first
    // swipe has something to snap to.
    EXPECT_EQ(Car()->HitRoad.Get(), Car()->StartPos.Get());
    EXPECT_TRUE(Car()->CarApearEffect->ActiveSelf());
    EXPECT_EQ(control->CameraPos, Vec3(0, 12, -8));
    Steps(1);
    EXPECT_EQ(messages.Count("LevelLoaded"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].Text);
}

} // namespace
