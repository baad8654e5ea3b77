/*
 * Checks how an animator moves between states: by parameters, from any state, at an exit time and
 * by direct Play calls. Most tests share a fixture whose controller is built by BusLike, given one
 * any-state transition and set on the rig's animator; they then set parameters, step and read the
 * current state and its normalized time. A step first tests transitions against the time the
 * previous step left, then advances whichever state is current by a quarter of a second. SetBool
 * therefore shows its effect only at the next step, while Play switches at once. The remaining
 * tests build their own controllers for layers and for faulty data.
 */
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

// The bus's shape: idle and run on parameters, boarding from any state, back to idle at its end.
std::shared_ptr<AnimatorController> BusLike() {
    // The order of clips and parameters matters to tests below, which read the fourth clip by
    // position and treat 3 as the first parameter index past the end. Aboard leaves only when its
    // exit time of 1 has been reached and "aboard" is false. No transition leads to Shangren, so
    // tests enter it with Play.
    return OneLayer({Clip("Idle", 1), Clip("Run", 1), Clip("Aboard", 1), Clip("Shangren", 2)},
                    {State("Idle", "Idle", true, 1, {To("Run", {{"run", true}})}),
                     State("Run", "Run", true, 1, {To("Idle", {{"run", false}})}),
                     State("Aboard", "Aboard", false, 1, {To("Idle", {{"aboard", false}}, 1)}),
                     State("Shangren", "Shangren", false, 0.5f)},
                    {{"Idle", true}, {"run", false}, {"aboard", false}});
}

class StateMachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        controller = BusLike();
        AnimatorTransition toAboard = To("Aboard", {{"aboard", true}});
        // Added before the controller is set, so the animator has it from its first step.
        controller->Layers[0].AnyState.push_back(toAboard);
        rig.animator->SetController(controller);
    }
    std::string Current() const { return rig.animator->CurrentStateName(0); }

    Rig rig;
    // Kept by the fixture so that a test can edit the controller or compare the animator's answers
    // with it.
    std::shared_ptr<AnimatorController> controller;
};

TEST_F(StateMachineTest, StartsInTheDefaultStateWithDefaultParameters) {
    // No step has run yet: setting the controller is enough to enter the default state.
    EXPECT_EQ(Current(), "Idle");
    EXPECT_EQ(rig.animator->CurrentStateHash(0), AnimatorStateHash("Idle"));
    EXPECT_NE(AnimatorStateHash("Idle"), AnimatorStateHash("Run"));
    EXPECT_TRUE(rig.animator->GetBool("Idle"));
    EXPECT_FALSE(rig.animator->GetBool("run"));
    EXPECT_EQ(rig.animator->LayerCount(), 1);
}

TEST_F(StateMachineTest, StateTransitionFollowsItsParameter) {
    rig.animator->SetBool("run", true);
    EXPECT_EQ(Current(), "Idle") << "the switch waits for the animation step";
    rig.Steps(1);
    EXPECT_EQ(Current(), "Run");
    // The new state has played this frame's time.
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.25f);
    rig.Steps(2);
    EXPECT_EQ(Current(), "Run");
    rig.animator->SetBool("run", false);
    rig.Steps(1);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(StateMachineTest, TransitionsLeaveOnlyTheirOwnState) {
    rig.animator->SetBool("aboard", true);
    rig.Steps(1);
    ASSERT_EQ(Current(), "Aboard");
    // Aboard has no transition on "run".
    rig.animator->SetBool("run", true);
    // If Run's or Idle's transitions were tested from here too, "run" would pull the animator away
    // from Aboard.
    rig.Steps(2);
    EXPECT_EQ(Current(), "Aboard");
}

TEST_F(StateMachineTest, AnyStateTransitionEntersOnceWhileItsConditionHolds) {
    rig.animator->SetBool("run", true);
    rig.Steps(1);
    rig.animator->SetBool("aboard", true);
    rig.Steps(1);
    EXPECT_EQ(Current(), "Aboard");
    // Entering Aboard already played 0.25, and two more steps bring it to 0.75. A re-entry would
    // put it back to 0.25.
    rig.Steps(2);
    // Not re-entered every step: time went on.
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.75f);
}

TEST_F(StateMachineTest, AnyStateTransitionToSelfRestartsEveryStep) {
    controller->Layers[0].AnyState[0].ToSelf = true;
    // The flag changed after SetUp had set this controller, so it is prepared and set again before
    // the test steps.
    controller->Prepare();
    rig.animator->SetController(controller);
    rig.animator->SetBool("aboard", true);
    rig.Steps(3);
    EXPECT_EQ(Current(), "Aboard");
    // Three steps would reach 0.75 without restarts. Each one re-enters the state and then plays
    // its own quarter, which leaves 0.25.
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.25f);
}

TEST_F(StateMachineTest, ExitTimeWaitsForTheEndAndForTheCondition) {
    rig.animator->SetBool("aboard", true);
    rig.Steps(1);
    rig.animator->SetBool("aboard", false);
    // Aboard stood at 0.25, so three steps bring it to exactly 1. The transition was tested before
    // that time was added and saw 0.75, so leaving takes one more step.
    rig.Steps(3); // normalized time 1 reached in this step
    EXPECT_EQ(Current(), "Aboard");
    rig.Steps(1);
    EXPECT_EQ(Current(), "Idle");

    // Past the exit time, the transition still needs its condition.
    rig.animator->SetBool("aboard", true);
    // The first step enters Aboard and the fifth ends at 1.25: normalized time goes on counting
    // past the clip's end while the condition is unmet.
    rig.Steps(5);
    ASSERT_EQ(Current(), "Aboard");
    ASSERT_GT(rig.animator->NormalizedTime(0), 1.0f);
    rig.animator->SetBool("aboard", false);
    rig.Steps(1);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(StateMachineTest, PlayAtANormalizedTime) {
    rig.animator->Play("Run", 0, 0.5f);
    // Play takes effect without a step, unlike a parameter change.
    EXPECT_EQ(Current(), "Run");
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.5f);
    rig.animator->SetBool("run", true); // keeps Run from falling back to Idle
    rig.Steps(1);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.75f);

    // The default start is the beginning, also for the state already playing.
    rig.animator->Play("Run");
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.0f);
}

TEST_F(StateMachineTest, StateSpeedScalesTimeAndIsReported) {
    rig.animator->Play("Shangren", 0, 0);
    EXPECT_FLOAT_EQ(rig.animator->CurrentStateSpeed(0), 0.5f);
    rig.Steps(4); // one second at half speed of a two-second clip
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.25f);
    rig.animator->Speed = 2;
    // Half a second at animator speed 2 and state speed 0.5 plays half a second of the two-second
    // clip, adding 0.25. The two speeds multiply.
    rig.Steps(2);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.5f);
    rig.animator->Speed = -1; // counts as 0
    // A negative speed must hold the state still, not run it backwards, so the time stays at 0.5.
    rig.Steps(2);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.5f);
}

TEST_F(StateMachineTest, CurrentClipsAndControllerClips) {
    auto clips = rig.animator->GetCurrentClips(0);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].Clip->ClipName, "Idle");
    EXPECT_FLOAT_EQ(clips[0].Weight, 1.0f);

    // These are the controller's clips in the order they were given, whether or not a state is
    // playing them.
    const auto& all = rig.animator->Clips();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3]->ClipName, "Shangren");
    EXPECT_FLOAT_EQ(all[3]->Length, 2.0f);
}

TEST_F(StateMachineTest, UnknownNamesAndLayersLogOnceAndChangeNothing) {
    LogCapture capture;
    rig.animator->Play("Nope");
    rig.animator->Play("Nope");
    rig.animator->SetBool("Shake", true);
    rig.animator->SetBool("Shake", true);
    EXPECT_FALSE(rig.animator->GetBool("Shake"));
    EXPECT_TRUE(rig.animator->GetCurrentClips(3).empty());
    EXPECT_EQ(rig.animator->CurrentStateName(3), "");
    EXPECT_EQ(Current(), "Idle");
    // Seven bad calls leave four errors, since repeating the same mistake adds no line. The
    // getters answer with false, an empty list or an empty name.
    EXPECT_EQ(capture.Count(LogLevel::Error), 4);
    EXPECT_TRUE(capture.Contains("\"Nope\""));
    EXPECT_TRUE(capture.Contains("\"Shake\""));
    EXPECT_TRUE(capture.Contains("Model"));
}

TEST(AnimatorLayers, PlayWithoutLayerFindsTheStatesLayer) {
    Rig rig;
    auto c = OneLayer({Clip("Idle", 1), Clip("jump1", 0.5f)}, {State("Idle", "Idle")});
    AnimatorLayer top;
    top.Name = "Jump";
    // The layer names no default state, so it starts in the first one listed. That state has an
    // empty clip name and plays nothing.
    top.States = {State("Empty", ""), State("jump1", "jump1", false)};
    c->Layers.push_back(top);
    rig.animator->SetController(c);
    EXPECT_EQ(rig.animator->CurrentStateName(1), "Empty");
    EXPECT_TRUE(rig.animator->GetCurrentClips(1).empty());

    // With no layer given, the state is searched for across layers. It is found on layer 1, and
    // layer 0 carries on in Idle.
    rig.animator->Play("jump1");
    EXPECT_EQ(rig.animator->CurrentStateName(1), "jump1");
    EXPECT_EQ(rig.animator->CurrentStateName(0), "Idle");
    EXPECT_EQ(rig.animator->GetCurrentClips(1).at(0).Clip->ClipName, "jump1");
}

TEST(AnimatorController, PrepareNamesEveryBadReference) {
    LogCapture capture;
    // One controller holds every fault at once: an unknown clip, target and parameter, a repeated
    // state name, a negative speed, a transition with neither condition nor exit time, and an
    // unknown default state.
    auto c = OneLayer({Clip("Idle", 1)},
                      {State("Idle", "Missing", true, 1, {To("Nowhere", {{"ghost", true}})}), State("Idle", "Idle"),
                       State("Fast", "Idle", true, -1, {To("Idle", {})})},
                      {{"run", false}});
    c->Layers[0].DefaultState = "Absent";
    // Prepare must not stop at the first fault, as each one is expected in the log under its own
    // path.
    EXPECT_FALSE(c->Prepare("Bus.controller.json"));
    for (const char* where :
         {"/layers/0/states/0/clip", "/layers/0/states/0/transitions/0/to", "/layers/0/states/0/transitions/0/when/ghost",
          "/layers/0/states/1/name", "/layers/0/states/2/speed", "/layers/0/states/2/transitions/0", "/layers/0/default"}) {
        EXPECT_TRUE(capture.Contains(std::string("Bus.controller.json: ") + where)) << where;
    }

    // An animator given it stays neutral.
    Rig rig;
    rig.animator->SetController(c);
    // A controller that failed to prepare gives the animator no layers, so stepping it and asking
    // for a state must still work.
    EXPECT_EQ(rig.animator->LayerCount(), 0);
    rig.Steps(2);
    EXPECT_EQ(rig.animator->CurrentStateName(0), "");
}

} // namespace

namespace {

// Parameters by index: the per-frame form of SetBool and GetBool.
TEST_F(StateMachineTest, ParametersByIndexActLikeTheirNames) {
    Animator& a = *rig.animator;
    const int idle = a.ParameterIndex("Idle");
    const int run = a.ParameterIndex("run");
    const int aboard = a.ParameterIndex("aboard");
    // The animator hands out the controller's own index, so a value looked up through either one
    // can be used.
    EXPECT_EQ(idle, controller->FindParameter("Idle"));
    EXPECT_EQ(run, controller->FindParameter("run"));
    EXPECT_NE(run, aboard);
    EXPECT_TRUE(a.GetBool(idle));
    EXPECT_FALSE(a.GetBool(run));
    a.SetBool(run, true);
    EXPECT_TRUE(a.GetBool("run")) << "the index and the name reach the same parameter";
    rig.Steps(1);
    EXPECT_EQ(Current(), "Run");
    a.SetBool("run", false);
    EXPECT_FALSE(a.GetBool(run));
    rig.Steps(1);
    EXPECT_EQ(Current(), "Idle");
}

TEST_F(StateMachineTest, SettingTheHeldValueChangesNothing) {
    Animator& a = *rig.animator;
    const int run = a.ParameterIndex("run");
    a.SetBool(run, true);
    rig.Steps(2);
    ASSERT_EQ(Current(), "Run");
    // Two steps in Run make this 0.5. The later step must bring it to 0.75; a restart would show
    // 0.25.
    const float time = a.NormalizedTime(0);
    // The way the game's idle switch sets its parameters every frame: to what they hold.
    for (int i = 0; i < 3; ++i) {
        a.SetBool(run, true);
        a.SetBool("run", true);
    }
    rig.Steps(1);
    EXPECT_EQ(Current(), "Run");
    EXPECT_FLOAT_EQ(a.NormalizedTime(0), time + 0.25f) << "the state was neither left nor restarted";
}

TEST_F(StateMachineTest, MissingAndStaleIndicesDoNothing) {
    Animator& a = *rig.animator;
    LogCapture capture;
    EXPECT_EQ(a.ParameterIndex("jump"), -1);
    EXPECT_EQ(a.ParameterIndex("jump"), -1);
    EXPECT_EQ(capture.Lines().size(), 1u) << "a missing parameter is reported once";
    EXPECT_TRUE(capture.Contains("no parameter \"jump\""));
    // These are the result of a failed lookup, the first index past the three parameters, and one
    // far beyond. None may disturb the real values checked below.
    for (int bad : {-1, 3, 99}) {
        a.SetBool(bad, true);
        EXPECT_FALSE(a.GetBool(bad)) << bad;
    }
    EXPECT_TRUE(a.GetBool("Idle"));
    EXPECT_FALSE(a.GetBool("run"));
    EXPECT_FALSE(a.GetBool("aboard"));
    // Another controller with fewer parameters: an old index past its end is ignored.
    const int aboard = a.ParameterIndex("aboard");
    a.SetController(OneLayer({Clip("Idle", 1)}, {State("Idle", "Idle", true, 1, {})}, {{"Idle", true}}));
    a.SetBool(aboard, true);
    EXPECT_FALSE(a.GetBool(aboard));
    // Index 0 is valid in the new controller and gives its default of true, untouched by the stale
    // write.
    EXPECT_TRUE(a.GetBool(0));
}

} // namespace
