/*
 * Checks how keyed tracks turn into values on scene nodes. The first tests sample a lone track or
 * prepare a lone clip; the rest run a whole animator, handing it a controller, advancing it with
 * Rig::Steps and reading the nodes back. One step is a quarter of a second, so a one-second clip
 * is half way through after two, and the expected poses follow from that. Track paths start at the
 * rig's model: an empty path is the model itself, and "Body/Wheel" is a node two levels below it.
 */
#include <gtest/gtest.h>

#include "AnimTestKit.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

// Compares axis by axis with a small tolerance for float rounding. Angles are not wrapped, so 90
// and -270 degrees would count as different.
void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

struct SampleCase {
    Interpolation Mode;
    AnimatedProperty Property;
    float Time;
    // Only the x component is compared, so the keys below leave the others at zero.
    float Expected;
};

class TrackSampling : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TrackSampling, HoldsEndsAndInterpolatesBetweenKeys) {
    const SampleCase& c = GetParam();
    // Between 0.5 and 1.5 a linear track runs from 1 to 3, giving 2 at time 1; at 1.75 it is half
    // way from 3 to 0, giving 1.5. Times outside the keys take the nearest end value. A step track
    // switches exactly at the key's time, so 1.49 still gives 1 and 1.5 gives 3.
    AnimationTrack t = Track("", c.Property, {{0.5f, {1, 0, 0, 0}}, {1.5f, {3, 0, 0, 0}}, {2, {0, 0, 0, 0}}}, c.Mode);
    EXPECT_FLOAT_EQ(t.Sample(c.Time).x, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Animation, TrackSampling,
                         ::testing::Values(SampleCase{Interpolation::Linear, AnimatedProperty::Position, 0, 1},
                                           SampleCase{Interpolation::Linear, AnimatedProperty::Position, 1, 2},
                                           SampleCase{Interpolation::Linear, AnimatedProperty::Position, 1.75f, 1.5f},
                                           SampleCase{Interpolation::Linear, AnimatedProperty::Position, 9, 0},
                                           SampleCase{Interpolation::Step, AnimatedProperty::Position, 1.49f, 1},
                                           SampleCase{Interpolation::Step, AnimatedProperty::Position, 1.5f, 3},
                                           // Activation never blends, whatever the track says.
                                           SampleCase{Interpolation::Linear, AnimatedProperty::Active, 1, 1}));

TEST(AnimationClip, LengthDefaultsToTheLastKeyOrEvent) {
    // A length of 0 asks Prepare to work it out: the key at 1.25 outlasts the event at 0.5. A
    // length given outright is kept, as the last clip shows with 3 against an event at 2.
    auto keyed = Clip("k", 0, {{0.5f, "e"}}, {Track("", AnimatedProperty::Scale, {{1.25f, {1, 1, 1, 0}}})});
    keyed->Prepare();
    EXPECT_FLOAT_EQ(keyed->Length, 1.25f);
    auto evented = Clip("e", 0, {{2.0f, "end"}});
    evented->Prepare();
    EXPECT_FLOAT_EQ(evented->Length, 2.0f);
    auto given = Clip("g", 3, {{2.0f, "end"}});
    given->Prepare();
    EXPECT_FLOAT_EQ(given->Length, 3.0f);
}

TEST(AnimatorPose, TracksDrivePositionRotationAndScaleOfNodesByPath) {
    Rig rig;
    Node* wheel = rig.world.CreateNode("Wheel", rig.body);
    auto clip = Clip("Drive", 1, {},
                     {Track("Body", AnimatedProperty::Position, {{0, {0, 0, 0, 0}}, {1, {0, 0, 8, 0}}}),
                      Track("Body/Wheel", AnimatedProperty::Rotation, {{0, {0, 0, 0, 0}}, {1, {0, 180, 0, 0}}}),
                      Track("", AnimatedProperty::Scale, {{0, {1, 1, 1, 0}}, {1, {3, 3, 3, 0}}})});
    rig.animator->SetController(OneLayer({clip}, {State("Drive", "Drive", false)}));
    // Half a second in, each track is midway: 0 to 8 gives 4, 0 to 180 degrees gives 90, and 1 to
    // 3 gives 2.
    rig.Steps(2);
    ExpectNear(rig.body->LocalPosition(), {0, 0, 4});
    ExpectNear(wheel->LocalEulerAngles(), {0, 90, 0});
    ExpectNear(rig.model->LocalScale(), {2, 2, 2});
}

TEST(AnimatorPose, UpperLayerOverridesOnlyWhereItHasTracks) {
    Rig rig;
    auto base = Clip("Base", 1, {},
                     {Track("Body", AnimatedProperty::Position, {{0, {1, 0, 0, 0}}}),
                      Track("Body", AnimatedProperty::Scale, {{0, {2, 2, 2, 0}}})});
    auto jump = Clip("jump1", 1, {}, {Track("Body", AnimatedProperty::Position, {{0, {0, 5, 0, 0}}})});
    auto c = OneLayer({base, jump}, {State("Base", "Base")});
    AnimatorLayer top;
    top.States = {State("Empty", ""), State("jump1", "jump1", false)};
    c->Layers.push_back(top);
    rig.animator->SetController(c);

    rig.Steps(1);
    ExpectNear(rig.body->LocalPosition(), {1, 0, 0}); // the empty upper state takes nothing
    rig.animator->Play("jump1", 1, 0);
    rig.Steps(1);
    // The upper layer's clip has a position track only, so the scale of 2 must still come from the
    // base layer.
    ExpectNear(rig.body->LocalPosition(), {0, 5, 0});
    ExpectNear(rig.body->LocalScale(), {2, 2, 2});
}

class Tint : public Component, public ColorTarget {
public:
    ENGINE_COMPONENT(Tint)
    Color Value;
    // Keeps the last colour the animator handed over, so the test can read it back.
    void SetAnimatedColor(Color color) override { Value = color; }
};

TEST(AnimatorPose, ColourAndActivationTracks) {
    Rig rig;
    Node* lamp = rig.world.CreateNode("Lamp", rig.body);
    auto* tint = lamp->AddComponent<Tint>();
    auto clip = Clip("Blink", 1, {},
                     {Track("Body/Lamp", AnimatedProperty::Color, {{0, {1, 1, 1, 1}}, {1, {0, 0, 1, 0}}}),
                      Track("Body/Lamp", AnimatedProperty::Active, {{0, {1, 0, 0, 0}}, {0.5f, {0, 0, 0, 0}}})});
    rig.animator->SetController(OneLayer({clip}, {State("Blink", "Blink")}));
    rig.Steps(1);
    EXPECT_EQ(tint->Value, (Color{0.75f, 0.75f, 1, 0.75f}));
    EXPECT_TRUE(lamp->ActiveSelf());
    // This step lands on 0.5, the time of the second activation key, which applies from that
    // moment on.
    rig.Steps(1);
    EXPECT_FALSE(lamp->ActiveSelf());
    // Five steps make 1.25 seconds, which is 0.25 into the second pass, where the first activation
    // key holds again.
    rig.Steps(3); // looped round to the start
    EXPECT_TRUE(lamp->ActiveSelf());
}

TEST(AnimatorPose, MissingNodeIsReportedOnceAndTheRestStillPlays) {
    Rig rig;
    // Starts before SetController, so the error is counted whether it is logged on binding or
    // while stepping.
    LogCapture capture;
    auto clip = Clip("Walk", 1, {},
                     {Track("Legs", AnimatedProperty::Position, {{0, {1, 1, 1, 0}}}),
                      Track("Body", AnimatedProperty::Position, {{0, {0, 1, 0, 0}}})});
    rig.animator->SetController(OneLayer({clip}, {State("Walk", "Walk")}));
    rig.Steps(3);
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(capture.Contains("\"Legs\""));
    ExpectNear(rig.body->LocalPosition(), {0, 1, 0});
}

TEST(AnimatorPose, RebindFindsNodesMadeLater) {
    Rig rig;
    auto clip = Clip("Spin", 1, {}, {Track("Late", AnimatedProperty::Position, {{0, {0, 3, 0, 0}}})});
    rig.animator->SetController(OneLayer({clip}, {State("Spin", "Spin")}));
    rig.Steps(1);
    Node* late = rig.world.CreateNode("Late", rig.model);
    rig.Steps(1);
    // The new node matches the track's path but stays where it was, because paths are not looked
    // up again until Rebind.
    ExpectNear(late->LocalPosition(), {0, 0, 0});
    rig.animator->Rebind();
    rig.Steps(1);
    ExpectNear(late->LocalPosition(), {0, 3, 0});
}

} // namespace
