/*
 * Plays the end of a level, from the bus reaching the school to the win or the loss, and checks
 * the order, the timing and what is stored. The fixture keeps every reported state, while Record
 * steps the world one frame at a time and pairs each new message with its frame. Some tests really
 * drive to the school; others clear the waiting students, set the state to Arrive and call Success
 * themselves. Only messages that come in during Record get a frame number, so those from the drive
 * are missing from the delivered list.
 */
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/CarControl.h"

using engine::Vec3;
using gametest::Near3;
using gametest::PlayTest;

namespace {

class LevelEndTest : public PlayTest {
protected:
    // The observer goes in after the base set-up, so the list starts with the first change
    // reported after that. The frame of the latest Arrive is the zero point for the timing checks.
    void SetUp() override {
        PlayTest::SetUp();
        GameObservers::StateChanged = [this](GameState, GameState to) {
            states.push_back(to);
            if (to == GameState::Arrive) arrivedAt = engine::Time::FrameCount();
        };
    }
    engine::Node* Camera() const { return &engine::Camera::Main()->GetNode(); }
    // Drives up the road to the school.
    void DriveToSchool() {
        Arrive();
        Car()->OnSwipeHandler("Up");
        // A result of 0 counts as never having reached the end within 1000 frames. A failed
        // assertion leaves only this helper, and the calling test goes on.
        ASSERT_GT(StepUntil([this] { return control->gameState() == GameState::End; }, 1000), 0);
    }
    // The frame in which a message of this type was first delivered; 0 if never.
    std::uint64_t DeliveredAt(const std::string& type) const {
        // Entries are in delivery order, so the first match is the earliest delivery.
        for (const auto& [t, frame] : delivered) {
            if (t == type) return frame;
        }
        return 0;
    }
    // Compares the length of the message log before and after each step. If it grows from 3 to 5
    // in frame 120, entries 3 and 4 are both stored with frame 120.
    void Record(int frames) {
        for (int i = 0; i < frames; ++i) {
            const size_t before = messages.Types.size();
            world.Step(Dt);
            for (size_t k = before; k < messages.Types.size(); ++k) delivered.emplace_back(messages.Types[k], engine::Time::FrameCount());
        }
    }

    std::vector<GameState> states;
    std::uint64_t arrivedAt = 0;
    std::vector<std::pair<std::string, std::uint64_t>> delivered;
};

TEST_F(LevelEndTest, WinningMovesTheCameraThenTheStudentsJumpOffAndTheLastLandingCompletes) {
    DriveToSchool();
    // The second student may still be walking to the door when the bus arrives, so only the sum of
    // both lists is fixed.
    ASSERT_EQ(control->jumpStudents.size() + control->pickStudents.size(), 2u);
    EXPECT_TRUE(control->students.empty());
    EXPECT_FALSE(control->clockAni->GetNode().ActiveSelf());
    EXPECT_EQ(control->schoolAni->CurrentStateName(0), "School_off");
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive));
    EXPECT_TRUE(Playing(Constant::sound.Sound_Success));
    engine::Node* effect = Car()->ArriveEffect.Get();
    EXPECT_TRUE(effect->ActiveSelf());
    EXPECT_THAT(effect->Position(), Near3(control->schoolAni->GetNode().Position()));
    EXPECT_EQ(PlayerData().level, 1);

    // Follow the sequence frame by frame from the arrival.
    const Vec3 busAt = Bus()->Position();
    std::vector<engine::Node*> jumpers;
    Record(0);
    std::vector<std::uint64_t> leftBus(2, 0);
    std::uint64_t cameraDone = 0;
    for (int i = 0; i < 150; ++i) {
        Record(1);
        // Filled once, in the first frame in which both have boarded, so that an index means the
        // same student in jumpers and leftBus from then on.
        if (control->jumpStudents.size() == 2 && jumpers.empty()) {
            for (const auto& p : control->jumpStudents) jumpers.push_back(p.student.Get());
        }
        if (!cameraDone && glm::distance(Camera()->Position(), Vec3(0, 20, 10)) < 1e-4f) cameraDone = engine::Time::FrameCount();
        for (size_t k = 0; k < jumpers.size(); ++k) {
            // A boarded student is hidden, so it counts as having left only once it is active
            // again and more than a thousandth of a unit from the bus.
            if (!leftBus[k] && jumpers[k]->ActiveSelf() && glm::distance(jumpers[k]->Position(), busAt) > 1e-3f) {
                leftBus[k] = engine::Time::FrameCount();
            }
        }
    }
    // Frame numbers are unsigned, so the frame must not lie before the arrival. With frames of
    // 0.02 s, 40 frames after it give 0.8 s.
    const auto seconds = [this](std::uint64_t frame) { return static_cast<float>(frame - arrivedAt) * Dt; };
    ASSERT_NE(cameraDone, 0u);
    EXPECT_NEAR(seconds(cameraDone), 0.8f, 2 * Dt);
    EXPECT_EQ(PlayerData().level, 2);
    ASSERT_NE(leftBus[0], 0u);
    ASSERT_NE(leftBus[1], 0u);
    // Jumps start 0 and 0.3 s after the camera has arrived, give or take the frames a task
    // and a new tween wait before they act.
    EXPECT_NEAR(static_cast<float>(leftBus[0] - cameraDone) * Dt, 0.0f, 3.5f * Dt);
    EXPECT_NEAR(static_cast<float>(leftBus[1] - leftBus[0]) * Dt, 0.3f, 1.5f * Dt);
    ASSERT_NE(DeliveredAt("LevelComplete"), 0u);
    // 0.8 s of camera, 0.3 s between the two jumps, 0.5 s of the last jump (and a frame to deliver).
    EXPECT_NEAR(seconds(DeliveredAt("LevelComplete")), 1.6f, 3 * Dt);
    EXPECT_EQ(messages.Count("LevelComplete"), 1);
    // The jumpers land at the school's height five units ahead of the bus, then hide.
    for (engine::Node* j : jumpers) {
        EXPECT_FALSE(j->ActiveSelf());
        EXPECT_THAT(j->Position(), Near3(Vec3(busAt.x, 0, busAt.z + 5)));
        EXPECT_FALSE(j->Find("jt")->ActiveSelf());
    }
    EXPECT_FALSE(effect->ActiveSelf());
    // The raised level number is stored, in the document's one form.
    const auto saved = nlohmann::json::parse(engine::KeyValueStore::GetString(Frame::GameData::Key));
    EXPECT_EQ(saved["PlayerData"]["level"], 2);
}

TEST_F(LevelEndTest, AWinStoresTheNextLevelAndChangesNothingElseInTheSave) {
    Arrive();
    const std::string before = engine::KeyValueStore::GetString(Frame::GameData::Key);
    const std::string one = "\"level\": 1,";
    ASSERT_NE(before.find(one), std::string::npos) << before;
    // With nobody left waiting, Success counts as a win, and with nobody aboard there are no jumps
    // to wait for.
    control->students.clear();
    control->gameState(GameState::Arrive);
    ASSERT_TRUE(control->Success());
    EXPECT_EQ(engine::KeyValueStore::GetString(Frame::GameData::Key), before) << "stored when the students jump off, not before";
    Record(60);
    // The save is compared as text, so key order and spacing must stay the same as well as the
    // other values.
    std::string expected = before;
    expected.replace(expected.find(one), one.size(), "\"level\": 2,");
    EXPECT_EQ(engine::KeyValueStore::GetString(Frame::GameData::Key), expected);
}

TEST_F(LevelEndTest, AWinFromAnySavedNumberStoresLevelTwoWithoutOverflow) {
    // Numbers below 1 play level 1 and numbers past the last level replay it; the one after
    // either is level 2, also at the 32-bit limits.
    Arrive();
    for (int saved : {1, 2, 0, -3, 7, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(saved);
        PlayerData().level = saved;
        // Each round returns to Arrive with nobody waiting, so Success can run again on the same
        // loaded level. A saved -3 counts as 1 and becomes 2, while 7 counts as 2 and stays there;
        // adding one to the largest int directly would overflow.
        control->students.clear();
        control->gameState(GameState::Arrive);
        ASSERT_TRUE(control->Success());
        Record(60);
        EXPECT_EQ(PlayerData().level, 2);
        const auto stored = nlohmann::json::parse(engine::KeyValueStore::GetString(Frame::GameData::Key));
        EXPECT_EQ(stored["PlayerData"]["level"], 2);
    }
}

TEST_F(LevelEndTest, TheStatesOfOneLevelAreReportedInOrder) {
    DriveToSchool();
    EXPECT_EQ(states, (std::vector<GameState>{GameState::Game, GameState::Run, GameState::Arrive, GameState::End}));
}

TEST_F(LevelEndTest, AStudentLeftWaitingLosesTheLevel) {
    Steps(1);
    engine::Animator* waiting = control->students[1].Get();
    // Without its trigger the second student is not noticed by the passing bus and stays in the
    // waiting list until the school is reached.
    waiting->GetNode().Parent()->Find("Trigger")->GetComponent<engine::Collider>()->SetEnabled(false);
    DriveToSchool();
    Record(60);
    EXPECT_EQ(messages.Count("LoseStudent"), 1);
    EXPECT_EQ(messages.Count("LevelComplete"), 0);
    EXPECT_TRUE(waiting->GetBool("Anger"));
    EXPECT_FALSE(waiting->GetBool("Idle"));
    EXPECT_EQ(PlayerData().level, 1);
    EXPECT_FALSE(Car()->ArriveEffect->ActiveSelf());
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive));
    // A loss leaves the clock visible and the camera at its starting pose, both of which a win
    // changes.
    EXPECT_TRUE(control->clockAni->GetNode().ActiveSelf());
    EXPECT_THAT(Camera()->Position(), Near3(control->CameraPos));
}

TEST_F(LevelEndTest, TheSchoolIsIgnoredWhileTheBusHasArrived) {
    Arrive();
    control->gameState(GameState::Arrive);
    auto* school = control->schoolAni->GetNode().GetComponent<engine::Collider>();
    // The contact is reported by hand. Once the bus has arrived, another one must not decide the
    // level a second time.
    Car()->OnTriggerEnter(*school);
    Record(5);
    EXPECT_EQ(control->gameState(), GameState::Arrive);
    EXPECT_EQ(messages.Count("LoseStudent") + messages.Count("LevelComplete"), 0);
}

TEST_F(LevelEndTest, TheBusOfAReplacedLevelTouchesNothingInItsLastFrame) {
    Arrive();
    CarControl* old = Car();
    auto* school = control->schoolAni->GetNode().GetComponent<engine::Collider>();
    auto* student = control->students[0]->GetNode().Parent()->Find("Trigger")->GetComponent<engine::Collider>();
    // The old level's objects can still be used until the next step, so the old bus and both
    // colliders are touched only before Record.
    control->LoadLevel();
    old->OnTriggerEnter(*school);
    old->OnTriggerEnter(*student);
    EXPECT_EQ(control->gameState(), GameState::None);
    EXPECT_TRUE(student->Enabled());
    Record(2);
    EXPECT_EQ(messages.Count("LoseStudent") + messages.Count("RefrshPeople"), 0);
}

TEST_F(LevelEndTest, LoadingDuringTheEndSequenceCancelsIt) {
    DriveToSchool();
    Record(20); // the camera is on its way
    ASSERT_GT(glm::distance(Camera()->Position(), control->CameraPos), 0.1f);
    control->LoadLevel();
    EXPECT_THAT(Camera()->Position(), Near3(control->CameraPos));
    // These 3 s are longer than the whole winning sequence of about 1.6 s, so any part of it that
    // survived the reload would show.
    Record(150);
    EXPECT_EQ(messages.Count("LevelComplete"), 0);
    EXPECT_EQ(PlayerData().level, 1);
    EXPECT_THAT(Camera()->Position(), Near3(control->CameraPos));
    EXPECT_EQ(messages.Count("LevelLoaded"), 2);
}

TEST_F(LevelEndTest, AWinWithNobodyAboardMakesNoJump) {
    Arrive();
    control->students.clear();
    control->gameState(GameState::Arrive);
    EXPECT_TRUE(control->Success());
    // LevelComplete comes with the last landing. Without a jumper it is not sent, although the
    // level number still rises.
    Record(120);
    EXPECT_EQ(messages.Count("LevelComplete"), 0);
    EXPECT_EQ(PlayerData().level, 2);
}

TEST_F(LevelEndTest, WinningTheLastLevelKeepsItsNumber) {
    Arrive();
    // The scene loaded is still level 1; only the number changes, and the camera's goal below
    // follows that number.
    PlayerData().level = 2;
    control->students.clear();
    control->gameState(GameState::Arrive);
    EXPECT_TRUE(control->Success());
    Record(60);
    EXPECT_EQ(PlayerData().level, 2);
    // Level 2's camera pose.
    EXPECT_THAT(Camera()->Position(), Near3(Vec3(0, 25, 10)));
}

} // namespace
