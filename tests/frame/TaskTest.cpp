/*
 * Drives tasks frame by frame through the fixture's Steps and checks when their routines resume,
 * when Finished handlers run and which tasks the shared TaskManager list holds. A test makes a
 * Task around a routine, hooks Finished, steps, then compares frame numbers, resume counts or
 * listed ids. Handlers have to be attached before the step in which the task ends, since a late
 * one is not called. The list keeps a task going without its Task handle, so tests may drop the
 * handle at once.
 */
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/core/Time.h"
#include "frame/Task.h"
#include "frame/Utils.h"

using namespace Frame;
using frametest::Dt;

namespace {

class TaskTest : public frametest::FrameTest {
protected:
    // Makes a task around Utils::Delay and records the frame its handler ran in.
    Task Delayed(float seconds, const std::string& id, std::vector<std::uint64_t>& frames) {
        // The handler can be attached after an auto-started task is built because a routine never
        // finishes inside the constructor. It holds the vector by reference, so the vector must
        // outlive the task.
        Task task(Utils::Delay(seconds), id, true);
        task.Finished() += [&frames](bool manual) {
            EXPECT_FALSE(manual);
            frames.push_back(engine::Time::FrameCount());
        };
        return task;
    }
    // Counts matches instead of stopping at the first, because several tasks may share one id.
    int Listed(const std::string& id) const {
        int n = 0;
        for (const auto& state : TaskManager::Tasks()) n += state->TaskID() == id ? 1 : 0;
        return n;
    }
    std::vector<std::uint64_t> frames;
};

// Counts how often it is resumed.
engine::Routine Counted(int& resumes, float seconds) {
    // A count of 1 means the routine is inside its wait, and 2 means the wait ended. The counter
    // is a reference kept by the coroutine, so it must live as long as the routine may be resumed.
    ++resumes;
    co_yield engine::Wait::Seconds(seconds);
    ++resumes;
}

TEST_F(TaskTest, TheRunnerIsATopLevelNodeMadeWithTheFirstTask) {
    EXPECT_FALSE(TaskManager::Instance());
    Task task(Utils::Delay(1), "", true);
    ASSERT_TRUE(TaskManager::Instance());
    engine::Node& node = TaskManager::Instance()->GetNode();
    EXPECT_EQ(node.Name(), "TaskManager");
    EXPECT_EQ(node.Parent(), nullptr);
    EXPECT_FALSE(node.KeepAcrossScenes());
    Task second(Utils::Delay(1), "", true);
    EXPECT_EQ(&TaskManager::Instance()->GetNode(), &node);
}

TEST_F(TaskTest, ADelayRunsFromTheNextFrameAndEndsWhenItsTimeHasPassed) {
    Steps(3);
    const std::uint64_t created = engine::Time::FrameCount();
    // The returned handle is dropped here. If created is 3, the handler runs in frame 34, and the
    // 40 steps reach frame 43.
    Delayed(0.5f, "Game", frames);
    Steps(40);
    ASSERT_EQ(frames.size(), 1u);
    // Resumed first in frame F+1; 0.5 s at 60 frames a second later.
    EXPECT_EQ(frames[0], created + 1 + 30);
    EXPECT_EQ(Listed("Game"), 0) << "a finished task leaves the list";
}

TEST_F(TaskTest, AZeroSecondDelayFinishesInALaterFrameNeverInItsConstructor) {
    Steps(1);
    const std::uint64_t created = engine::Time::FrameCount();
    Delayed(0, "", frames);
    EXPECT_TRUE(frames.empty());
    Steps(3);
    ASSERT_EQ(frames.size(), 1u);
    // The first resume, in frame created + 1, only begins the wait. Even a wait of zero seconds
    // ends in a later frame.
    EXPECT_GT(frames[0], created + 1);
}

TEST_F(TaskTest, StopTaskStopsEveryTaskOfTheIdAndNoOther) {
    std::vector<std::uint64_t> game, other;
    Delayed(0.5f, "Game", game);
    Delayed(0.2f, "Game", game);
    Delayed(0.5f, "", other);
    // The shorter delay needs about 12 frames, so after 5 both "Game" tasks are still waiting and
    // the stop has two tasks to remove.
    Steps(5);
    TaskManager::StopTask("Game");
    EXPECT_EQ(Listed("Game"), 0);
    EXPECT_EQ(Listed(""), 1);
    Steps(60);
    EXPECT_TRUE(game.empty());
    EXPECT_EQ(other.size(), 1u);
    EXPECT_TRUE(TaskManager::Tasks().empty());
}

TEST_F(TaskTest, StopTaskComparesTheIdExactly) {
    std::vector<std::uint64_t> a;
    Delayed(0.1f, "Game", a);
    // Neither a different case nor a trailing blank matches, so the task runs on and ends after
    // about 7 frames, within the 10 stepped.
    TaskManager::StopTask("game");
    TaskManager::StopTask("Game ");
    Steps(10);
    EXPECT_EQ(a.size(), 1u);
}

TEST_F(TaskTest, AStopDuringAWaitIsSilentAndTheRoutineIsNeverResumed) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*StopIt)(Task&);
    };
    const Case cases[] = {
        {"Task.Stop", [](Task& t) { t.Stop(); }},
        {"Task.Stop(force)", [](Task& t) { t.Stop(true); }},
        {"TaskState.Stop", [](Task& t) { t.task()->Stop(); }},
        {"StopTask", [](Task&) { TaskManager::StopTask("Game"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int resumes = 0;
        int calls = 0;
        Task task(Counted(resumes, 0.3f), "Game", true);
        task.Finished() += [&](bool) { ++calls; };
        Steps(5);
        // Five frames are far short of 0.3 s (18 frames), so each stop lands in the middle of the
        // wait. A count of 0 would mean the routine had not begun, and the case would prove
        // nothing.
        ASSERT_EQ(resumes, 1);
        c.StopIt(task);
        EXPECT_FALSE(task.Running());
        Steps(60);
        EXPECT_EQ(resumes, 1);
        EXPECT_EQ(calls, 0);
        // Ends whatever a failed case left running, before the counters its routine and handler
        // refer to go out of scope.
        TaskManager::StopTask("Game");
    }
}

TEST_F(TaskTest, AHandlerThatMakesATaskWithTheSameIdLeavesItAlone) {
    std::vector<std::uint64_t> second;
    Task first(Utils::Delay(0.1f), "Game", true);
    // The new task joins the list while the first is finishing. Removal must therefore go by the
    // task and not by its id, or the newcomer would vanish too. It is made near frame 7 and ends
    // near frame 14, between the two checks.
    first.Finished() += [&](bool) { Delayed(0.1f, "Game", second); };
    Steps(10);
    EXPECT_EQ(Listed("Game"), 1) << "only the new task is listed";
    Steps(10);
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(Listed("Game"), 0);
}

TEST_F(TaskTest, HandlersRunOnceInOrderAndLateOnesNever) {
    std::vector<std::string> calls;
    Task task(Utils::Delay(0.05f), "", true);
    auto a = [&](bool) { calls.push_back("a"); };
    task.Finished() += a;
    task.Finished() += [&](bool) { calls.push_back("b"); };
    // Adding the same handler twice makes it run twice, in the order of adding.
    task.Finished() += a;
    // Lambdas cannot be compared, so += returns a token, and -= takes that token to remove this
    // one handler.
    auto removed = task.Finished() += [&](bool) { calls.push_back("removed"); };
    task.Finished() -= removed;
    Steps(10);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a"}));
    task.Finished() += [&](bool) { calls.push_back("late"); };
    Steps(10);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TaskTest, ATaskWithNoListenerStillLeavesTheList) {
    {
        // The handle dies with this block while the task stays listed and still runs to its end.
        Task task(Utils::Delay(0.05f), "Game", true);
    }
    EXPECT_EQ(Listed("Game"), 1);
    Steps(10);
    EXPECT_TRUE(TaskManager::Tasks().empty());
}

TEST_F(TaskTest, ATaskWithNoRoutineFinishesAfterTheFirstFrame) {
    const std::uint64_t created = engine::Time::FrameCount();
    // A default-made Routine holds no coroutine. It counts as finished normally, with manual
    // false, rather than as stopped.
    Task empty(engine::Routine{}, "", true);
    bool done = false;
    empty.Finished() += [&](bool manual) {
        EXPECT_FALSE(manual);
        done = true;
    };
    Steps(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(engine::Time::FrameCount(), created + 1);
}

TEST_F(TaskTest, APauseLongerThanTheDelayFinishesInTheFirstFrameAfterUnpause) {
    Task task = Delayed(0.1f, "", frames);
    Steps(2);
    task.Pause();
    EXPECT_TRUE(task.Paused());
    // Time keeps counting for the wait during the pause: 30 frames are 0.5 s, longer than the 0.1
    // s delay, so nothing is left to wait for after Unpause.
    Steps(30);
    EXPECT_TRUE(frames.empty());
    task.Unpause();
    const std::uint64_t unpaused = engine::Time::FrameCount();
    Steps(3);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], unpaused + 1);
}

TEST_F(TaskTest, APausedTaskDoesNotAdvanceItsRoutine) {
    int resumes = 0;
    Task task(Counted(resumes, 0), "", false);
    // The pause is set before Start and has to survive it, otherwise the first resume would happen
    // during the 10 steps.
    task.Pause();
    task.Start();
    Steps(10);
    EXPECT_EQ(resumes, 0);
    task.Unpause();
    Steps(3);
    EXPECT_EQ(resumes, 2);
}

TEST_F(TaskTest, ATaskMadeWithoutAutoStartWaitsForStart) {
    Task task(Utils::Delay(0), "", false);
    bool done = false;
    task.Finished() += [&](bool) { done = true; };
    EXPECT_FALSE(task.Running());
    Steps(5);
    EXPECT_FALSE(done);
    task.Start();
    EXPECT_TRUE(task.Running());
    Steps(3);
    EXPECT_TRUE(done);
}

engine::Routine UntilFlag(bool& flag, int& after) {
    // The wait lasts while the predicate is true, so it ends in a step after the flag is set. Both
    // references must outlive the routine.
    co_yield engine::Wait::While([&flag] { return !flag; });
    ++after;
}

TEST_F(TaskTest, TheWrapperForwardsAnyWaitItsRoutineYields) {
    bool flag = false;
    int after = 0;
    Task task(UntilFlag(flag, after), "", true);
    Steps(10);
    EXPECT_EQ(after, 0);
    flag = true;
    Steps(2);
    EXPECT_EQ(after, 1);
}

TEST_F(TaskTest, TheRunnerGoingAwayStopsItsTasks) {
    Delayed(0.5f, "", frames);
    world.Destroy(TaskManager::Instance()->GetNode());
    // The step lets the destruction take effect before the list is read.
    Steps(1);
    EXPECT_TRUE(TaskManager::Tasks().empty());
    Steps(60);
    EXPECT_TRUE(frames.empty());
    // The next task makes a new runner.
    Delayed(0, "", frames);
    Steps(3);
    EXPECT_EQ(frames.size(), 1u);
}

} // namespace
