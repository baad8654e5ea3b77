/*
 * Plays a level from the arrival of the bus through driving, picking up students and running out
 * of distance. Most tests advance the world in fixed frames and look at the state between them,
 * since messages arrive a step after they are posted and several effects follow their cause by a
 * frame. Students move from the waiting list to the walking list and then to the boarded list. The
 * budget tests at the end switch the bus off and feed distances to the control directly, so that
 * each sum is exact.
 */
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/core/Time.h"
#include "engine/core/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "frame/TaskManager.h"
#include "game/AniEventManager.h"
#include "game/CarControl.h"
#include "game/StudentControl.h"

using engine::Vec3;
using gametest::Near3;
using gametest::PlayTest;

namespace {

TEST_F(PlayTest, TheArrivalAnimationStartsTheGame) {
    Steps(1);
    EXPECT_EQ(control->gameState(), GameState::None);
    Arrive();
    EXPECT_TRUE(Car()->animator->GetBool("Idle"));
    // The message is posted during the arrival and delivered by a further step. Its name ends in a
    // space, which belongs to the name being counted.
    Steps(1);
    EXPECT_EQ(messages.Count("StartGame "), 1);
    EXPECT_EQ(messages.Count("LevelLoaded"), 1);
}

TEST_F(PlayTest, TheClockShowsAFifthOfASecondAfterTheLoadAndTheAppearEffectGoesAfterFour) {
    Steps(1); // start: the level loads
    engine::Node* clock = &control->clockAni->GetNode();
    EXPECT_FALSE(clock->ActiveSelf());
    const int shown = StepUntil([clock] { return clock->ActiveSelf(); });
    // The clock is due 0.3 s after the load, which is 15 frames of 0.02 s, with two frames of
    // slack.
    EXPECT_NEAR(shown * Dt, 0.3f, 2 * Dt);
    engine::Node* effect = Car()->CarApearEffect.Get();
    const int hidden = StepUntil([effect] { return !effect->ActiveSelf(); });
    // The second wait began when the clock appeared, so both counts are added to measure from the
    // load.
    EXPECT_NEAR((shown + hidden) * Dt, 4.0f, 2 * Dt);
}

TEST_F(PlayTest, LoadingTwiceWithinTheClockDelayStopsTheFirstClockTask) {
    Steps(1);
    engine::Node* firstLevel = control->Level();
    Steps(5); // 0.1 s
    control->LoadLevel();
    engine::Node* secondClock = &control->clockAni->GetNode();
    ASSERT_NE(control->Level(), firstLevel);
    // Only the second load's clock and appear-effect tasks are left.
    int gameTasks = 0;
    for (const auto& task : Frame::TaskManager::Tasks()) gameTasks += task->TaskID() == "Game" ? 1 : 0;
    EXPECT_EQ(gameTasks, 2);
    const int shown = StepUntil([secondClock] { return secondClock->ActiveSelf(); });
    // Counted from the second load. A clock task left over from the first could fire five frames
    // sooner, at about 0.2 s, which is outside the tolerance.
    EXPECT_NEAR(shown * Dt, 0.3f, 2 * Dt);
    Steps(2);
    EXPECT_EQ(messages.Count("LevelLoaded"), 2);
}

TEST_F(PlayTest, TheFirstSwipeRunsTheLevelAndTheBusDrivesAtItsSpeed) {
    Arrive();
    Car()->OnSwipeHandler("Up");
    EXPECT_EQ(control->gameState(), GameState::Run);
    const Vec3 start = Bus()->Position();
    Steps(1);
    EXPECT_NEAR(Bus()->Position().z - start.z, 0.04f, 1e-5f);
    // The distance runs one step behind the position: after the first step the bus has moved 0.04
    // but nothing is counted yet, and the second step counts that 0.04.
    EXPECT_NEAR(control->Distance, 0, 1e-6f);
    Steps(1);
    EXPECT_NEAR(control->Distance, 0.04f, 1e-5f);
    EXPECT_TRUE(Playing(Constant::sound.Sound_Drive));
    EXPECT_TRUE(Car()->animator->GetBool("run"));
    // The fill is the distance driven divided by the level's budget of 40, so 0.04 gives 0.001.
    EXPECT_NEAR(control->timeImage->FillAmount(), 0.04f / 40, 1e-6f);
    Steps(1);
    EXPECT_EQ(messages.Count("Run "), 1);

    // A stopping swipe: the next driving step stops the sound and idles the bus.
    Car()->CancleSwipe();
    Steps(1);
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive));
    EXPECT_TRUE(Car()->animator->GetBool("Idle"));
    EXPECT_FALSE(Car()->carSound);
}

TEST_F(PlayTest, ABusAtAClosedSideKeepsItsDirectionSoundAndRunAnimation) {
    Arrive();
    Car()->OnSwipeHandler("Up");
    Steps(2);
    // A block right ahead of the front probe.
    engine::Node* block = world.CreateNode("Block");
    block->SetLayer(engine::Layers::NameToLayer("Obstract"));
    block->SetPosition(Bus()->Position() + Vec3(0, 0, 0.4f));
    block->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
    Steps(2);
    // Taken after two steps with the block in place, when the bus has come to a halt. The next ten
    // must add neither movement nor distance, so waiting at an obstacle costs no budget.
    const Vec3 at = Bus()->Position();
    const float driven = control->Distance;
    Steps(10);
    EXPECT_THAT(Bus()->Position(), Near3(at));
    EXPECT_NEAR(control->Distance, driven, 1e-6f);
    EXPECT_EQ(Car()->direction, CarControl::DirForward);
    EXPECT_TRUE(Playing(Constant::sound.Sound_Drive));
    EXPECT_TRUE(Car()->animator->GetBool("run"));
    world.Destroy(*block);
    // The direction was kept while the bus stood, so it drives on without another swipe.
    Steps(3);
    EXPECT_GT(Bus()->Position().z, at.z);
}

TEST_F(PlayTest, TouchingAStudentStartsItsBoardingOnce) {
    Arrive();
    Car()->OnSwipeHandler("Up");
    engine::Animator* first = control->students[0].Get();
    ASSERT_GT(StepUntil([this] { return control->pickStudents.size() == 1; }), 0);
    EXPECT_EQ(control->pickStudents[0].animator.Get(), first);
    EXPECT_EQ(control->pickStudents[0].student.Get(), first->GetNode().Parent());
    // The rising time starts at 0.5 s and may already have lost a frame when the condition is
    // noticed.
    EXPECT_LE(control->pickStudents[0].uptime, 0.5f);
    EXPECT_EQ(control->students.size(), 1u);
    EXPECT_TRUE(Car()->aboard);
    EXPECT_TRUE(Car()->animator->GetBool("aboard"));
    EXPECT_EQ(Car()->animator->CurrentStateName(0), "Shangren");
    EXPECT_TRUE(first->GetBool("Shangche"));
    EXPECT_TRUE(first->GetNode().GetComponent<StudentControl>()->stopAni);
    // The trigger is switched off with the pick-up, so the bus cannot touch the same student
    // again.
    EXPECT_FALSE(first->GetNode().Parent()->Find("Trigger")->GetComponent<engine::Collider>()->Enabled());

    // A second touch of the same student changes nothing.
    control->PickUpStudent(first);
    // The student is no longer in the waiting list, so this call adds no second entry and posts no
    // second message.
    Steps(1);
    EXPECT_EQ(messages.Count("RefrshPeople"), 1);
    EXPECT_EQ(control->pickStudents.size(), 1u);

    // The student boards while the bus drives on; "AboardEnd" hands the animation back.
    ASSERT_GT(StepUntil([this] { return control->jumpStudents.size() == 1; }, 100), 0);
    EXPECT_FALSE(first->GetNode().Parent()->ActiveSelf());
    EXPECT_TRUE(control->pickStudents.empty());
    // The flag clears when the boarding animation ends, and the step after it lets the driving
    // code set the run animation again.
    ASSERT_GT(StepUntil([this] { return !Car()->aboard; }, 100), 0);
    Steps(1);
    EXPECT_TRUE(Car()->animator->GetBool("run"));
}

TEST_F(PlayTest, TheWalkRisesTowardsTheRaisedMidpointThenGlidesIntoTheDoor) {
    Steps(1);
    engine::Animator* a = control->students[0].Get();
    engine::Node* group = a->GetNode().Parent();
    const Vec3 door = control->busHitzone->Position();
    control->PickUpStudent(a);
    // A frame of 0.1 s at MoveSpeed 10 lands on the raised midpoint at once.
    const Vec3 from = group->Position();
    world.Step(0.1f);
    const Vec3 mid = (from + door) * 0.5f;
    // Only x and z are the plain halfway point between student and door; the height is lifted to
    // 2.2.
    EXPECT_THAT(group->Position(), Near3(Vec3(mid.x, 2.2f, mid.z)));
    EXPECT_NEAR(control->pickStudents[0].uptime, 0.4f, 1e-6f);
    // The model faces the door with its yaw only.
    EXPECT_NEAR(a->GetNode().LocalEulerAngles().x, 0, 1e-3f);
    // Four steps take the rising time from 0.4 to 0. Zero still counts as rising, and so does the
    // step that brings it to -0.1; gliding begins with the step after that.
    Steps(4, 0.1f); // uptime 0.0: still rising
    EXPECT_NEAR(control->pickStudents[0].uptime, 0, 1e-5f);
    EXPECT_TRUE(a->Enabled());
    world.Step(0.1f); // uptime below 0: rising one last time
    world.Step(0.05f); // gliding: a frame of 0.05 s lands on the door point
    EXPECT_FALSE(a->Enabled());
    EXPECT_THAT(group->Position(), Near3(door));
    // Reaching the door and boarding take separate steps. This frame only moved the student there,
    // and the next one puts it into the boarded list.
    EXPECT_TRUE(control->jumpStudents.empty());
    world.Step(0.05f);
    EXPECT_EQ(control->jumpStudents.size(), 1u);
}

TEST_F(PlayTest, TwoStudentsOnTheWayMoveOneAtATime) {
    Steps(1);
    engine::Animator* a = control->students[0].Get();
    engine::Animator* b = control->students[1].Get();
    engine::Node* second = b->GetNode().Parent();
    control->PickUpStudent(a);
    control->PickUpStudent(b);
    ASSERT_EQ(control->pickStudents.size(), 2u);
    const Vec3 waitingAt = second->Position();
    int frames = 0;
    while (control->jumpStudents.empty() && frames < 200) {
        world.Step(Dt);
        ++frames;
        // When the first student boards, the second moves up from index 1 to index 0, so index 1
        // may be read only while nobody has boarded.
        if (control->jumpStudents.empty()) {
            ASSERT_THAT(second->Position(), Near3(waitingAt)) << "frame " << frames;
            ASSERT_FLOAT_EQ(control->pickStudents[1].uptime, 0.5f);
        }
    }
    ASSERT_EQ(control->jumpStudents.size(), 1u);
    // In the frame of the boarding the entry that moved up is not looked at.
    EXPECT_THAT(second->Position(), Near3(waitingAt));
    EXPECT_FLOAT_EQ(control->pickStudents[0].uptime, 0.5f);
    // One step later the second student is first in the list, so its rising time runs down and it
    // starts to walk.
    world.Step(Dt);
    EXPECT_LT(control->pickStudents[0].uptime, 0.5f);
    EXPECT_GT(glm::distance(second->Position(), waitingAt), 0.0f);
}

TEST_F(PlayTest, TheCurrentMarkerFollowsTheRoadPiecesTheBusEnters) {
    Arrive();
    Car()->OnSwipeHandler("Up");
    // The current marker is a child of its road piece, so the parent's name tells which piece the
    // bus is on. Repeats are skipped, which leaves one entry for each change.
    std::vector<std::string> pieces{Car()->HitRoad->Parent()->Name()};
    for (int i = 0; i < 400 && control->gameState() == GameState::Run; ++i) {
        Steps(1);
        const std::string piece = Car()->HitRoad->Parent()->Name();
        if (piece != pieces.back()) pieces.push_back(piece);
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"R0", "R1", "R2"}));
    // On the crossing the bus could have turned; on R2 ("x") the sides are closed again.
    EXPECT_FALSE(Car()->left);
}

TEST_F(PlayTest, ATurnAfterRestartSnapsOntoTheStartMarker) {
    Arrive();
    // Driving up or down takes x from the marker and keeps z, so the sideways offset of 0.4 must
    // vanish with the swipe.
    Bus()->SetPosition({0.4f, 0, 0});
    Car()->OnSwipeHandler("Up");
    EXPECT_NEAR(Bus()->Position().x, Car()->StartPos->Position().x, 1e-6f);
}

TEST_F(PlayTest, AStudentOnTheWayBoardsAfterTheLevelHasEnded) {
    Steps(1);
    control->PickUpStudent(control->students[0].Get());
    // The walk to the door does not depend on the run, so a student already picked up still gets
    // aboard.
    control->gameState(GameState::End);
    ASSERT_GT(StepUntil([this] { return control->jumpStudents.size() == 1; }, 100), 0);
}

TEST_F(PlayTest, DrivingPastTheBudgetTimesOutOnceAndStopsTheDriveSound) {
    Arrive();
    Car()->OnSwipeHandler("Down"); // away from the students and the school
    Steps(2);
    ASSERT_TRUE(Playing(Constant::sound.Sound_Drive));
    // Only 0.1 of the budget is left. At 0.04 a step it is used up after three, where 40.02 is cut
    // to 40, and the limit of 20 steps leaves ample room for the end to follow.
    control->Distance = 39.9f;
    ASSERT_GT(StepUntil([this] { return control->gameState() == GameState::End; }, 20), 0);
    EXPECT_FLOAT_EQ(control->Distance, 40);
    EXPECT_FLOAT_EQ(control->timeImage->FillAmount(), 1);
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive));
    const engine::Vec3 stoppedAt = Bus()->Position();
    Steps(30);
    EXPECT_EQ(messages.Count("TimeOut"), 1);
    EXPECT_THAT(Bus()->Position(), Near3(stoppedAt));
    EXPECT_EQ(control->clockAni->CurrentStateName(0), "TimeColock");
}

// Brings the level into the run and then disables the bus. Otherwise each step would add its own
// 0.04 to the distance, and the sums in these tests would not hold.
class BudgetTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Arrive();
        Car()->OnSwipeHandler("Up");
        Car()->SetEnabled(false); // the test reports the distances itself
    }
};

TEST_F(BudgetTest, TheBudgetFillsTheClockAndTimesOutWithTheNextStep) {
    control->Distance = 38;
    // 38 and 5 make 43, which is cut to the budget of 40. The call that fills the budget does not
    // end the level; the next one does, even with a distance of 0.
    control->CutDownTime(5);
    EXPECT_FLOAT_EQ(control->Distance, 40);
    EXPECT_FLOAT_EQ(control->timeImage->FillAmount(), 1);
    EXPECT_EQ(control->gameState(), GameState::Run);
    // The disabled bus makes no sound, so it is started by hand to show that the timeout stops it.
    Frame::SoundManager::Instance()->PlayOnce(Constant::sound.Sound_Drive, 1, true);
    control->CutDownTime(0);
    EXPECT_EQ(control->gameState(), GameState::End);
    EXPECT_FALSE(Playing(Constant::sound.Sound_Drive));
    control->CutDownTime(1);
    Steps(1);
    EXPECT_EQ(messages.Count("TimeOut"), 1);
    EXPECT_FLOAT_EQ(control->Distance, 40);
}

TEST_F(BudgetTest, TheWarningPlaysFromTheThresholdAndIsNotRestarted) {
    engine::Animator* clock = control->clockAni.Get();
    control->Distance = 31;
    // 31.5 driven leaves 8.5, just above the threshold of 8, so the warning must not play yet.
    control->CutDownTime(0.5f);
    EXPECT_NE(clock->CurrentStateName(0), "TimeColock");
    control->CutDownTime(0.5f); // 32: the remaining 8 is at the threshold
    EXPECT_EQ(clock->CurrentStateName(0), "TimeColock");
    Steps(5);
    const float into = clock->NormalizedTime(0);
    EXPECT_GT(into, 0);
    control->CutDownTime(0.5f);
    // No step lies between the two readings, so an equal time shows that the animation was left
    // running; a restart would have set it back.
    EXPECT_FLOAT_EQ(clock->NormalizedTime(0), into);
}

TEST_F(BudgetTest, StepsOutsideTheRunChangeNothing) {
    for (GameState s : {GameState::Game, GameState::Arrive, GameState::End}) {
        control->gameState(s);
        // 100 is far beyond the budget of 40, so a call that counted in one of these states would
        // show in the distance.
        control->CutDownTime(100);
        EXPECT_FLOAT_EQ(control->Distance, 0) << ToString(s);
    }
}

TEST_F(BudgetTest, ALevelBeyondTheConfigArraysUsesTheLastEntryWithOneLogLine) {
    engine::LogCapture log;
    PlayerData().level = 7;
    // Under level 1's budget of 40 this would be cut. Here 50, 5 and 1 add up to 56, still below
    // 60, and both calls use the fallback while only one line is logged.
    control->Distance = 50;
    control->CutDownTime(5); // level 2's budget of 60
    control->CutDownTime(1);
    EXPECT_FLOAT_EQ(control->Distance, 56);
    EXPECT_EQ(control->gameState(), GameState::Run);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].Text.find("level 7"), std::string::npos);
}

} // namespace
