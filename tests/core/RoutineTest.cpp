/*
 * Coroutines started on a component are stepped frame by frame, and the tests check in which frame
 * each one goes on. StartRoutine runs the body up to its first co_yield, and each later world.Step
 * resumes the routines whose wait is over. Bodies write their progress into a Trace that belongs
 * to the test, so a routine that was stopped shows up as a missing entry. Stopping a routine,
 * deactivating its node or destroying the node all end it for good.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float Step = 1.0f / 60;

class Runner : public Component {
public:
    ENGINE_COMPONENT(Runner)
};

// Steps and Frames grow together, so the same index in both gives a step and the frame it happened
// in.
struct Trace {
    std::vector<std::string> Steps;
    std::vector<std::uint64_t> Frames;
    void Mark(const std::string& step) {
        Steps.push_back(step);
        Frames.push_back(Time::FrameCount());
    }
};

// The coroutine keeps a reference to the trace, not a copy, so the trace has to live as long as
// the routine can still be resumed.
Routine WaitThenMark(Trace& trace, float seconds) {
    trace.Mark("begin");
    co_yield Wait::Seconds(seconds);
    trace.Mark("end");
}

Routine FramesThenMark(Trace& trace, int frames) {
    // With N frames the mark falls in the Nth Step after the start.
    for (int i = 0; i < frames; ++i) co_yield Wait::Frame();
    trace.Mark("end");
}

// Steps an inner routine and forwards each instruction it yields.
Routine Forward(Routine inner, Trace& trace) {
    // This wait comes before the inner routine is touched, so the inner body begins one Step after
    // the wrapper does.
    co_yield Wait::Frame();
    while (inner.Resume()) co_yield inner.Current();
    trace.Mark("forwarded end");
}

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Has to be declared after world, because members are initialised in declaration order and
    // this one uses world.
    Runner* runner = world.CreateNode("runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, StartRunsToTheFirstYieldAtOnce) {
    Trace trace;
    runner->StartRoutine(WaitThenMark(trace, 1));
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"begin"});
}

TEST_F(RoutineTest, ZeroSecondWaitEndsInALaterFrame) {
    Trace trace;
    world.Step(Step);
    runner->StartRoutine(WaitThenMark(trace, 0));
    ASSERT_EQ(trace.Steps.size(), 1u);
    world.Step(Step);
    ASSERT_EQ(trace.Steps.size(), 2u);
    // Even a wait of zero seconds gives up the rest of the current frame.
    EXPECT_GT(trace.Frames[1], trace.Frames[0]);
}

TEST_F(RoutineTest, SecondsWaitEndsInTheFirstFrameThatReachesIt) {
    struct Case {
        float Seconds;
        int Frames; // frames after the start at 60 per second
    };
    // 0.5 s times 60 gives 30 frames, 0.3 s gives 18, and 0.01 s is shorter than one frame of
    // about 0.0167 s but still takes one.
    for (Case c : {Case{0.5f, 30}, Case{1.0f, 60}, Case{0.3f, 18}, Case{0.01f, 1}}) {
        World local;
        Runner* r = local.CreateNode("r")->AddComponent<Runner>();
        Trace trace;
        r->StartRoutine(WaitThenMark(trace, c.Seconds));
        int frames = 0;
        // The limit of 1000 turns a wait that never ends into a failed check instead of a hang.
        while (trace.Steps.size() < 2 && frames < 1000) {
            local.Step(Step);
            ++frames;
        }
        EXPECT_EQ(frames, c.Frames) << c.Seconds;
    }
}

TEST_F(RoutineTest, OneFrameWaits) {
    Trace trace;
    runner->StartRoutine(FramesThenMark(trace, 3));
    world.Step(Step);
    world.Step(Step);
    EXPECT_TRUE(trace.Steps.empty());
    world.Step(Step);
    EXPECT_EQ(trace.Steps.size(), 1u);
}

TEST_F(RoutineTest, AStoppedRoutineIsNeverResumed) {
    Trace trace;
    RoutineHandle h = runner->StartRoutine(WaitThenMark(trace, 0.1f));
    world.Step(Step);
    runner->StopRoutine(h);
    // The wait would have ended after about 6 steps, so 20 leave no doubt that the routine is
    // gone.
    for (int i = 0; i < 20; ++i) world.Step(Step);
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"begin"});
    EXPECT_EQ(world.LiveRoutineCount(), 0);
}

TEST_F(RoutineTest, RoutinesDieWithTheirNodeDeactivatedOrDestroyed) {
    Trace a, b;
    runner->StartRoutine(WaitThenMark(a, 0.1f));
    Runner* other = world.CreateNode("other")->AddComponent<Runner>();
    other->StartRoutine(WaitThenMark(b, 0.1f));
    runner->GetNode().SetActive(false);
    world.Destroy(other->GetNode());
    for (int i = 0; i < 20; ++i) world.Step(Step);
    EXPECT_EQ(a.Steps.size(), 1u);
    EXPECT_EQ(b.Steps.size(), 1u);
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeLogsAndDoesNothing) {
    LogCapture log;
    runner->GetNode().SetActive(false);
    Trace trace;
    // Handle 0 means nothing was started. The missing "begin" shows that creating the coroutine
    // does not run any of its body.
    EXPECT_EQ(runner->StartRoutine(WaitThenMark(trace, 0)), 0u);
    EXPECT_TRUE(trace.Steps.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(RoutineTest, AWrapperForwardsWhatTheInnerRoutineYields) {
    Trace trace;
    runner->StartRoutine(Forward(WaitThenMark(trace, 0.5f), trace));
    world.Step(Step); // the wrapper's own frame wait ends; the inner starts and yields 0.5 s
    EXPECT_EQ(trace.Steps, std::vector<std::string>{"begin"});
    int frames = 0;
    while (trace.Steps.size() < 3 && frames < 100) {
        world.Step(Step);
        ++frames;
    }
    EXPECT_EQ(trace.Steps, (std::vector<std::string>{"begin", "end", "forwarded end"}));
    // Counted from the Step in which the inner wait began: 0.5 s is 30 frames. The wrapper
    // finishes in the same frame as the inner routine, so forwarding adds no delay.
    EXPECT_EQ(frames, 30);
}

TEST_F(RoutineTest, CustomWaitHoldsUntilItsConditionClears) {
    bool hold = true;
    int resumed = 0;
    // State comes in as parameters because a coroutine lambda's captures live in the closure
    // object, not in the coroutine frame, and could be gone by the time it resumes.
    auto body = [](bool& h, int& count) -> Routine {
        co_yield Wait::While([&h] { return h; });
        ++count;
    };
    runner->StartRoutine(body(hold, resumed));
    for (int i = 0; i < 5; ++i) world.Step(Step);
    EXPECT_EQ(resumed, 0);
    hold = false;
    world.Step(Step);
    EXPECT_EQ(resumed, 1);
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartAnother) {
    Trace trace;
    // Passed by reference because the handle is only known after StartRoutine returns, when the
    // body has already run to its first yield. It is read one frame later, when the value has been
    // assigned.
    RoutineHandle self = 0;
    auto body = [](Runner& r, RoutineHandle& me, Trace& t) -> Routine {
        co_yield Wait::Frame();
        // Stopping itself does not cut the body short: it runs on to the next co_yield, so the new
        // routine still starts, but it is not resumed after that and "after stop" stays out of the
        // trace.
        r.StopRoutine(me);
        r.StartRoutine(WaitThenMark(t, 0));
        co_yield Wait::Frame();
        t.Mark("after stop");
    };
    self = runner->StartRoutine(body(*runner, self, trace));
    for (int i = 0; i < 5; ++i) world.Step(Step);
    EXPECT_EQ(trace.Steps, (std::vector<std::string>{"begin", "end"}));
}

} // namespace
