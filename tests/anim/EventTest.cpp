/*
 * Checks when an Animator sends a clip's events and to whom. Most tests give a Rig one clip
 * through PlayOnly, step the world in quarter seconds and compare the log's texts, often with
 * their frame numbers. The clips are one second long, so clip time and normalized time are the
 * same number. The parameterized suites cover receivers that interfere with the animator during
 * delivery, and looping under uneven frame lengths.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimTestKit.h"
#include "engine/anim/AnimationSystem.h"

using namespace engine;
using namespace animtest;

namespace {

using Heard = EventLog::Heard;
using Texts = std::vector<std::string>;

// One state playing `clip`, with a parameter-free controller.
void PlayOnly(Rig& rig, std::shared_ptr<AnimationClip> clip, bool loop) {
    // The state is named "S" so that tests can restart it with Play("S", ...).
    rig.animator->SetController(OneLayer({clip}, {State("S", clip->ClipName, loop)}));
}

TEST(AnimationEvents, EachFiresOnceInTheFrameThatCrossesIt) {
    Rig rig;
    PlayOnly(rig, Clip("Walk", 1, {{0.3f, "step"}, {0.6f, "turn"}}), false);
    Node* other = rig.world.CreateNode("Other", rig.model);
    auto* childLog = other->AddComponent<EventLog>();
    // Two seconds, twice the clip's length: the second half would expose an event that fires again
    // after the end.
    rig.Steps(8);
    // Frames 1..4 cover (0, .25], (.25, .5], (.5, .75], (.75, 1].
    EXPECT_EQ(rig.log->Events, (std::vector<Heard>{{"step", 2}, {"turn", 3}}));
    EXPECT_TRUE(childLog->Events.empty()) << "only the animator's own node hears its events";
}

TEST(AnimationEvents, OneFrameCrossingTwoEventsSendsBothInTimeOrder) {
    Rig rig;
    // Written out of order on purpose.
    PlayOnly(rig, Clip("Hop", 1, {{0.2f, "second"}, {0.1f, "first"}, {0.2f, "third"}}), false);
    // All three events lie in the first window, (0, 0.25]. The two at 0.2 share a time and must
    // keep their written order, "second" before "third".
    rig.Steps(1);
    EXPECT_EQ(rig.log->Texts(), (Texts{"first", "second", "third"}));
    // Runs on past the clip's end to show that the count stays at three.
    rig.Steps(4);
    EXPECT_EQ(rig.log->Events.size(), 3u);
}

// A frame's window leaves out its start, so an event at time 0 would be lost unless entering a
// state counted its start time as well. Both ways of entering are tried.
TEST(AnimationEvents, EventAtZeroFiresWhenTheStateStartsFromZero) {
    Rig rig;
    auto start = Clip("Start", 1, {{0, "begin"}});
    auto c = OneLayer({Clip("Idle", 1), start},
                      {State("Idle", "Idle", true, 1, {To("Start", {{"go", true}})}), State("Start", "Start", false)},
                      {{"go", false}});
    rig.animator->SetController(c);
    rig.Steps(1);
    EXPECT_TRUE(rig.log->Events.empty());
    rig.animator->SetBool("go", true); // by transition
    rig.Steps(1);
    // The frame that takes the transition already delivers the event: go is set after frame 1, and
    // "begin" is heard in frame 2.
    EXPECT_EQ(rig.log->Events, (std::vector<Heard>{{"begin", 2}}));
    rig.Steps(2);
    rig.animator->Play("Start", 0, 0); // by Play, from 0
    rig.Steps(2);
    // Frames 3 and 4 add nothing; Play comes before frame 5, which delivers the second "begin".
    EXPECT_EQ(rig.log->Events, (std::vector<Heard>{{"begin", 2}, {"begin", 5}}));
}

TEST(AnimationEvents, PlayPastAnEventDoesNotFireIt) {
    Rig rig;
    PlayOnly(rig, Clip("Come", 1, {{0.25f, "early"}, {0.5f, "half"}, {1.0f, "ComeEnd"}}), false);
    rig.animator->Play("S", 0, 0.5f);
    // Runs from 0.5 to 1.5, so "ComeEnd" at 1.0 is crossed and "early" at 0.25 is behind the
    // start.
    rig.Steps(4);
    // The start time belongs to the first window: an event exactly there fires.
    EXPECT_EQ(rig.log->Texts(), (Texts{"half", "ComeEnd"}));

    // Started beyond the end of a non-looping clip: even its last event lies before the start.
    rig.log->Events.clear();
    rig.animator->Play("S", 0, 1.5f);
    rig.Steps(2);
    EXPECT_TRUE(rig.log->Events.empty());
}

TEST(AnimationEvents, LoopingClipFiresOnEveryPassAndAcrossTheBoundary) {
    Rig rig;
    PlayOnly(rig, Clip("Loop", 1, {{0, "top"}, {0.9f, "late"}}), true);
    rig.Steps(8); // two seconds: the boundary at 1.0 ends frame 4, the one at 2.0 ends frame 8
    // The "top" in frame 1 comes from starting at 0, those in frames 4 and 8 from the wrap. Frame
    // 4 covers (0.75, 1], so "late" at 0.9 precedes the "top" that belongs to the next pass.
    EXPECT_EQ(rig.log->Events,
              (std::vector<Heard>{{"top", 1}, {"late", 4}, {"top", 4}, {"late", 8}, {"top", 8}}));

    rig.log->Events.clear();
    rig.animator->Play("S", 0, 0.75f);
    rig.world.Step(0.3f); // (0.75, 1.05]: the end of one pass and the start of the next
    EXPECT_EQ(rig.log->Texts(), (Texts{"late", "top"}));
}

TEST(AnimationEvents, NonLoopingClipHoldsItsLastPoseAndDoesNotRefire) {
    Rig rig;
    PlayOnly(rig,
             Clip("Arrive", 1, {{0.5f, "mid"}, {1.0f, "ComeEnd"}},
                  {Track("Body", AnimatedProperty::Position, {{0, {0, 0, 0, 0}}, {1, {0, 2, 0, 0}}})}),
             false);
    // Three seconds of a one-second clip: the pose stays at the last key, y = 2, while the
    // normalized time runs on to 3.
    rig.Steps(12);
    EXPECT_EQ(rig.log->Events, (std::vector<Heard>{{"mid", 2}, {"ComeEnd", 4}}));
    EXPECT_EQ(rig.body->LocalPosition(), Vec3(0, 2, 0));
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 3.0f);
}

TEST(AnimationEvents, LayersDeliverInTimeOrderWithinAFrame) {
    Rig rig;
    // The event of the second layer is the earlier one, so delivery layer by layer would give
    // "base" first and fail.
    auto c = OneLayer({Clip("Base", 1, {{0.2f, "base"}}), Clip("Top", 1, {{0.1f, "top"}})}, {State("Base", "Base")});
    AnimatorLayer top;
    top.States = {State("Top", "Top")};
    c->Layers.push_back(top);
    rig.animator->SetController(c);
    rig.Steps(1);
    EXPECT_EQ(rig.log->Texts(), (Texts{"top", "base"}));
}

TEST(AnimationEvents, DisabledAnimatorFreezesPoseTimeAndEvents) {
    Rig rig;
    PlayOnly(rig,
             Clip("Move", 1, {{0.6f, "later"}}, {Track("Body", AnimatedProperty::Position, {{0, {0, 0, 0, 0}}, {1, {4, 0, 0, 0}}})}),
             false);
    // At 0.5 seconds the track from x = 0 to x = 4 stands at 2, and the event at 0.6 is still
    // ahead.
    rig.Steps(2);
    EXPECT_EQ(rig.body->LocalPosition(), Vec3(2, 0, 0));
    rig.animator->SetEnabled(false);
    rig.body->SetLocalPosition({9, 9, 9}); // a frozen animator does not write over it
    rig.Steps(4);
    EXPECT_EQ(rig.body->LocalPosition(), Vec3(9, 9, 9));
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.5f);
    EXPECT_TRUE(rig.log->Events.empty());

    // Going on where it stopped.
    rig.animator->SetEnabled(true);
    // One more step reaches 0.75, where x is 3, and its window (0.5, 0.75] holds the event at 0.6.
    // Had time passed while disabled, the pose would be at its end.
    rig.Steps(1);
    EXPECT_EQ(rig.body->LocalPosition(), Vec3(3, 0, 0));
    EXPECT_EQ(rig.log->Texts(), (Texts{"later"}));

    // An inactive node freezes it too.
    rig.model->SetActive(false);
    rig.Steps(2);
    EXPECT_FLOAT_EQ(rig.animator->NormalizedTime(0), 0.75f);
}

// What a receiver does to the animator inside the first of two events of one frame.
struct InsideEvent {
    const char* Name;
    // A plain function pointer, so the lambdas below cannot capture anything and work through the
    // Rig they are given.
    void (*Act)(Rig&);
};

// Runs the test below once for each way of disturbing the animator; the parameter also supplies
// the test's name.
class ReceiverActs : public ::testing::TestWithParam<InsideEvent> {};

TEST_P(ReceiverActs, LaterEventsOfTheFrameStopAndNothingBreaks) {
    Rig rig;
    // "a" and "b" both fall in frame 1 and "c" in frame 2, so the test covers the rest of the
    // current frame as well as later frames.
    PlayOnly(rig, Clip("Board", 1, {{0.1f, "a"}, {0.2f, "b"}, {0.4f, "c"}}), false);
    // Kept outside the receivers, which may be gone by the end.
    Texts first, second;
    rig.log->Then = [&](const std::string& text) {
        first.push_back(text);
        if (text == "a") GetParam().Act(rig);
    };
    // A second receiver on the same node, added after the first: it must still hear "a" although
    // the first has already acted on it.
    rig.model->AddComponent<EventLog>()->Then = [&](const std::string& text) { second.push_back(text); };
    rig.Steps(3);
    // The event being sent still reaches every receiver; the next one is not sent.
    EXPECT_EQ(first, (Texts{"a"}));
    EXPECT_EQ(second, (Texts{"a"}));
}

INSTANTIATE_TEST_SUITE_P(
    Animation, ReceiverActs,
    ::testing::Values(InsideEvent{"DestroyNode", [](Rig& r) { r.world.Destroy(*r.model); }},
                      InsideEvent{"DestroyParent",
                                  [](Rig& r) {
                                      // Puts the model under a new node and destroys that node, so
                                      // the animator goes away through its parent and not by a
                                      // direct call.
                                      Node* parent = r.world.CreateNode("Group");
                                      r.model->SetParent(parent);
                                      r.world.Destroy(*parent);
                                  }},
                      InsideEvent{"DisableAnimator", [](Rig& r) { r.animator->SetEnabled(false); }},
                      InsideEvent{"DeactivateNode", [](Rig& r) { r.model->SetActive(false); }},
                      InsideEvent{"SwapController",
                                  [](Rig& r) { r.animator->SetController(OneLayer({Clip("Other", 1)}, {State("O", "Other")})); }}),
    [](const ::testing::TestParamInfo<InsideEvent>& info) { return std::string(info.param.Name); });

TEST(AnimationEvents, DestroyedAnimatorLeavesTheSystem) {
    Rig rig;
    PlayOnly(rig, Clip("Board", 1, {{0.1f, "a"}}), true);
    rig.log->Then = [&](const std::string&) { rig.world.Destroy(*rig.model); };
    // The Ref turns empty when the animator is destroyed, whereas the raw pointer in the Rig would
    // dangle and could not be tested.
    Ref<Animator> animator = rig.animator;
    rig.Steps(1);
    EXPECT_FALSE(animator);
    // Steps again after the destruction, so an animator still listed in the system would be
    // visited here.
    rig.Steps(2);
    EXPECT_EQ(rig.world.GetService<AnimationSystem>().AnimatorCount(), 0);
}

// One way of cutting up playing time: the step length, the number of steps and the animator's
// speed factor.
struct Cadence {
    float Dt;
    int Frames;
    float Speed;
};

// Runs the test below over several mixes of step length and speed, including steps as long as the
// whole clip.
class LoopCadence : public ::testing::TestWithParam<Cadence> {};

// However the frames fall, a looping clip's events alternate and each crossing fires once.
TEST_P(LoopCadence, EveryCrossingFiresExactlyOnce) {
    const Cadence& c = GetParam();
    Rig rig;
    PlayOnly(rig, Clip("Loop", 1, {{0, "top"}, {0.5f, "half"}}), true);
    rig.animator->Speed = c.Speed;
    rig.Steps(c.Frames, c.Dt);
    const double played = static_cast<double>(c.Dt) * c.Frames * c.Speed;
    // The start gives one "top" and each full second another. With 37 steps of 0.1, 3.7 seconds
    // are played: tops are 3 + 1 = 4, halves are floor(3.2) + 1 = 4, eight events in all.
    const size_t tops = static_cast<size_t>(std::floor(played)) + 1;
    const size_t halves = static_cast<size_t>(std::floor(played - 0.5)) + 1;
    const Texts heard = rig.log->Texts();
    ASSERT_EQ(heard.size(), tops + halves) << "played " << played;
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], i % 2 == 0 ? "top" : "half") << i;
}

// Except for the last, the totals stay clear of multiples of 0.5, so float rounding cannot change
// the expected counts. The last plays exactly 9 seconds in steps of one full pass, giving 10 tops
// and 9 halves.
INSTANTIATE_TEST_SUITE_P(Animation, LoopCadence,
                         ::testing::Values(Cadence{0.1f, 37, 1}, Cadence{0.016f, 200, 1}, Cadence{0.3f, 11, 1},
                                           Cadence{1.0f / 3, 10, 1}, Cadence{0.07f, 51, 1}, Cadence{0.02f, 90, 1.7f},
                                           Cadence{0.25f, 9, 4}));

} // namespace
