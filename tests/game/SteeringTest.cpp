/*
 * Checks how the bus answers swipes and how its probes open and close the four sides, on a bare
 * bus without a level. Each test places its own road marker and obstacles. A swipe snaps the bus
 * onto the marker's line, turns it and reassigns the probes; the probe step then decides from the
 * marker's name and nearby obstacles which sides are open. Both depend on the game state, so the
 * tests set it before they swipe or step.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "frame/GameSystem.h"
#include "game/AniEventManager.h"
#include "game/CarControl.h"

using engine::Vec3;
using gametest::GameTest;

namespace {

using gametest::Near3;

class SteeringTest : public GameTest {
protected:
    void SetUp() override {
        control = IdleControl();
        Frame::MessageCenter::Instance()->add_handle(&messages);
        world.BeginBatch();
        busNode = world.CreateNode("SchoolBus");
        // Off zero on both axes, so a snap to a marker and a coordinate left alone can be told
        // apart.
        busNode->SetPosition({0.3f, 0, 0.2f});
        engine::Node* model = world.CreateNode("Model", busNode);
        model->AddComponent<engine::Animator>()->SetController(BoolController(control->schoolBusStates));
        car = busNode->AddComponent<CarControl>();
        car->aniEvent = model->AddComponent<AniEventManager>();
        world.EndBatch();
        control->carControl = car;
    }
    engine::Node* Marker(const std::string& name, Vec3 at) {
        engine::Node* m = world.CreateNode(name);
        m->SetPosition(at);
        return m;
    }
    // The box is 0.2 wide, so its near face lies 0.1 closer to the bus than the position given.
    engine::BoxCollider* Obstacle(Vec3 at, const std::string& layer = "Obstract", bool trigger = false) {
        engine::Node* n = world.CreateNode("Block");
        n->SetLayer(engine::Layers::NameToLayer(layer));
        n->SetPosition(at);
        auto* box = n->AddComponent<engine::BoxCollider>();
        box->SetSize({0.2f, 0.2f, 0.2f});
        box->SetIsTrigger(trigger);
        return box;
    }
    void Run() { control->gameState(GameState::Run); }

    GameControl* control = nullptr;
    engine::Node* busNode = nullptr;
    CarControl* car = nullptr;
    gametest::MessageLog messages;
};

TEST_F(SteeringTest, TheFirstSwipeStartsTheRunPostsRunOnceAndTurns) {
    car->HitRoad = Marker("x", {0.5f, 0, 0});
    control->gameState(GameState::Game);
    car->OnSwipeHandler("Up");
    EXPECT_EQ(control->gameState(), GameState::Run);
    EXPECT_EQ(car->direction, CarControl::DirForward);
    // Up takes x from the marker and keeps the bus's own z.
    EXPECT_THAT(busNode->Position(), Near3(Vec3(0.5f, 0, 0.2f)));
    car->OnSwipeHandler("Up");
    Steps(1);
    EXPECT_EQ(messages.Count("Run "), 1);
    // Names are compared whole, so the one without the trailing space is not found.
    EXPECT_EQ(messages.Count("Run"), 0);
}

// One swipe with the expected direction, position, yaw and probe lengths.
struct TurnCase {
    const char* Id;
    int Bit;
    Vec3 Position; // after the snap onto the marker at (5, 0, 7)
    float Yaw;
    // Which own probe (by its length) becomes world right, left, forward, back.
    float Right, Left, Front, Back;
};

TEST_F(SteeringTest, EachTurnSnapsTurnsAndReassignsTheProbes) {
    // Each probe gets its own length and offset, so the length alone tells which one was moved to
    // which side.
    car->rightoffset = {1, 0, 0};
    car->rightdis = 1.1f;
    car->leftoffset = {2, 0, 0};
    car->leftdis = 1.2f;
    car->frontoffset = {3, 0, 0};
    car->frontdis = 1.3f;
    car->backoffset = {4, 0, 0};
    car->backdis = 1.4f;
    car->HitRoad = Marker("cross", {5, 0, 7});
    const std::vector<TurnCase> cases = {
        {"Up", 4, {5, 0, 0.2f}, 0, 1.1f, 1.2f, 1.3f, 1.4f},
        {"Down", 1, {5, 0, 0.2f}, 180, 1.2f, 1.1f, 1.4f, 1.3f},
        {"Left", 2, {0.3f, 0, 7}, 270, 1.4f, 1.3f, 1.1f, 1.2f},
        {"Right", 8, {0.3f, 0, 7}, 90, 1.3f, 1.4f, 1.2f, 1.1f},
    };
    for (const TurnCase& c : cases) {
        busNode->SetPosition({0.3f, 0, 0.2f});
        // No case expects a yaw of 45, so every turn must set its angle, including Up with 0.
        busNode->SetEulerAngles({0, 45, 0});
        Run();
        car->OnSwipeHandler(c.Id);
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(car->direction, c.Bit);
        EXPECT_THAT(busNode->Position(), Near3(c.Position));
        EXPECT_THAT(busNode->LocalEulerAngles(), Near3(Vec3(0, c.Yaw, 0)));
        EXPECT_FLOAT_EQ(car->_rightdis, c.Right);
        EXPECT_FLOAT_EQ(car->_leftdis, c.Left);
        EXPECT_FLOAT_EQ(car->_frontdis, c.Front);
        EXPECT_FLOAT_EQ(car->_backdis, c.Back);
        // Offsets travel with their lengths: length 1.1 belongs to offset (1, 0, 0), and so on.
        EXPECT_FLOAT_EQ(car->_rightoffset.x, (c.Right - 1.0f) * 10);
        // A length of 1.4 gives (1.4 - 1) * 10 = 4, the x of the offset that belongs to it.
        EXPECT_FLOAT_EQ(car->_backoffset.x, (c.Back - 1.0f) * 10);
    }
}

TEST_F(SteeringTest, AClosedSideStopsTheBusWhereItStands) {
    car->HitRoad = Marker("x", {5, 0, 0});
    Run();
    car->OnSwipeHandler("Up");
    ASSERT_EQ(car->direction, CarControl::DirForward);
    const Vec3 at = busNode->Position();
    // Closed by hand. No step follows before the swipe, so the probes cannot open it again.
    car->left = false;
    car->OnSwipeHandler("Left");
    EXPECT_EQ(car->direction, 0);
    EXPECT_THAT(busNode->Position(), Near3(at));
    EXPECT_THAT(busNode->LocalEulerAngles(), Near3(Vec3(0, 0, 0)));
}

TEST_F(SteeringTest, UnknownOrEmptyIdsStopAndTurnNothing) {
    car->HitRoad = Marker("cross", {5, 0, 0});
    Run();
    for (const char* id : {"", "UpLeft", "up", "Cancel"}) {
        // Each round starts from a turn to the right, so a cleared direction and an unchanged yaw
        // of 90 can both be seen.
        car->OnSwipeHandler("Right");
        ASSERT_EQ(car->direction, CarControl::DirRight);
        car->OnSwipeHandler(id);
        EXPECT_EQ(car->direction, 0) << id;
        EXPECT_THAT(busNode->LocalEulerAngles(), Near3(Vec3(0, 90, 0))) << id;
    }
    car->OnSwipeHandler("Down");
    car->CancleSwipe();
    EXPECT_EQ(car->direction, 0);
}

TEST_F(SteeringTest, OutsideGameAndRunASwipeOnlyClearsTheDirection) {
    car->HitRoad = Marker("cross", {5, 0, 0});
    for (GameState s : {GameState::None, GameState::Enter, GameState::Arrive, GameState::End}) {
        // A direction is set first so that clearing it shows. The state, the position and the
        // message log must stay as they were.
        car->direction = CarControl::DirLeft;
        control->gameState(s);
        car->OnSwipeHandler("Up");
        EXPECT_EQ(car->direction, 0) << ToString(s);
        EXPECT_EQ(control->gameState(), s);
        EXPECT_THAT(busNode->Position(), Near3(Vec3(0.3f, 0, 0.2f)));
    }
    Steps(1);
    EXPECT_TRUE(messages.Types.empty());
}

// A marker name, the boxes around the bus and the sides that must be open afterwards.
struct ProbeCase {
    const char* Name;
    const char* Marker;
    std::vector<Vec3> Obstacles; // boxes on "Obstract", relative to the bus
    bool Up, Down, Left, Right;
};

TEST_F(SteeringTest, TheProbeStepOpensSidesByMarkerAndObstacle) {
    const Vec3 bus{0, 0, 0};
    busNode->SetPosition(bus);
    const std::vector<ProbeCase> cases = {
        {"x opens forward and back", "x", {}, true, true, false, false},
        {"z opens left and right", "z", {}, false, false, true, true},
        {"cross opens all", "cross", {}, true, true, true, true},
        {"a name may hold both letters", "xz", {}, true, true, true, true},
        {"the letters are case-sensitive", "X", {}, false, false, false, false},
        {"a block to the right closes it on a crossing", "cross", {{0.8f, 0, 0}}, true, true, true, false},
        {"a block beyond a side probe leaves it open", "cross", {{1.3f, 0, 0}}, true, true, true, true},
        {"the front probe is shorter", "cross", {{0, 0, 0.7f}, {0, 0, -0.7f}}, true, false, true, true},
        {"a close block in front closes it", "cross", {{0, 0, 0.35f}}, false, true, true, true},
        {"left", "cross", {{-0.8f, 0, 0}}, true, true, false, true},
    };
    for (const ProbeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        car->HitRoad = Marker(c.Marker, {0, 0, 0});
        std::vector<engine::BoxCollider*> made;
        for (Vec3 at : c.Obstacles) made.push_back(Obstacle(bus + at));
        Steps(1);
        car->ProbeRoad();
        EXPECT_EQ(car->up, c.Up);
        EXPECT_EQ(car->down, c.Down);
        EXPECT_EQ(car->left, c.Left);
        EXPECT_EQ(car->right, c.Right);
        // The boxes are removed and a step is run, so that no case meets obstacles from the one
        // before.
        for (auto* box : made) world.Destroy(box->GetNode());
        Steps(1);
    }
}

TEST_F(SteeringTest, OnlyTheObstacleLayerCountsAndRightAndForwardSeeTriggers) {
    busNode->SetPosition({0, 0, 0});
    car->HitRoad = Marker("cross", {0, 0, 0});
    // At 0.8 a box on the obstacle layer would close the right side, so an open side here shows
    // that the layer decides.
    Obstacle({0.8f, 0, 0}, "Road");
    Obstacle({0, 0, 0.35f}, "Obstract", true);
    Obstacle({-0.8f, 0, 0}, "Obstract", true);
    Steps(1);
    // The setting is global and changes the left probe's result, so it is given explicitly before
    // each probing.
    engine::Physics::SetQueriesHitTriggers(false);
    car->ProbeRoad();
    EXPECT_TRUE(car->right);  // another layer
    EXPECT_FALSE(car->up);    // a trigger, always seen forward
    EXPECT_TRUE(car->left);   // a trigger, with the global setting off
    engine::Physics::SetQueriesHitTriggers(true);
    car->ProbeRoad();
    EXPECT_FALSE(car->left);
}

TEST_F(SteeringTest, TheProbeStepRunsOnlyWhileTheLevelRuns) {
    busNode->SetPosition({0, 0, 0});
    car->HitRoad = Marker("x", {0, 0, 0});
    control->gameState(GameState::Game);
    Steps(2);
    // An "x" marker closes left and right as soon as the probes run, so sides that are still open
    // show that they have not.
    EXPECT_TRUE(car->left);
    EXPECT_TRUE(car->right);
    Run();
    Steps(1);
    EXPECT_FALSE(car->left);
    EXPECT_FALSE(car->right);
    EXPECT_TRUE(car->up);
}

TEST_F(SteeringTest, ReverseSwipeTurnsAtOnceAndTheSameSwipeResnaps) {
    engine::Node* marker = Marker("x", {0, 0, 0});
    car->HitRoad = marker;
    busNode->SetPosition({0, 0, 0});
    Run();
    car->OnSwipeHandler("Up");
    Steps(5);
    EXPECT_GT(busNode->Position().z, 0.1f);
    // Pushed off the marker's line, so repeating the same swipe has a visible effect: x returns to
    // 0 while the direction stays forward.
    busNode->SetPosition(busNode->Position() + Vec3(0.2f, 0, 0));
    car->OnSwipeHandler("Up");
    EXPECT_NEAR(busNode->Position().x, 0, 1e-5f);
    EXPECT_EQ(car->direction, CarControl::DirForward);
    car->OnSwipeHandler("Down");
    EXPECT_EQ(car->direction, CarControl::DirBack);
    EXPECT_THAT(busNode->LocalEulerAngles(), Near3(Vec3(0, 180, 0)));
}

} // namespace
