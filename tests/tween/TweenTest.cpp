/*
 * Checks the values a single tween writes: end states, easing, delays, turns, paths and the exact
 * step on which it completes. A test makes the tween, moves time with World::Step or StepFor, and
 * compares a node or a captured variable with a value worked out by hand. Most of them set a
 * linear ease, since then the expected value is simply the elapsed share of the distance. Ease
 * curves and the Catmull-Rom path are also tested directly, without a world, so that a failure
 * there can be told from one in the tween.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

// Compares each component by itself, so a failure names the axis. It is reported at these lines
// and not at the caller, which is why the table test below adds a trace with the case name.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Yaw change wrapped into (-180, 180].
float YawStep(float from, float to) {
    // From 350 to 10: 10 - 350 + 540 = 200, the remainder by 360 is 200, less 180 gives 20. The
    // 540 is a full turn plus a half; it keeps the input of fmod positive for yaws between 0 and
    // 360, because fmod keeps the sign of its input.
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    // An exact half turn comes out as -180 above; it is turned into 180 so that it has one single
    // value.
    return d == -180.0f ? 180.0f : d;
}

void StepFor(World& world, float seconds, float dt = 0.1f) {
    // Rounds to the nearest whole step, since a float quotient may land just below the number
    // meant and a plain cast would then lose a step. A time that is no multiple of dt is not
    // matched exactly.
    int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) world.Step(dt);
}

// One row of the table: Make builds the tween on a prepared node and Check looks at the node once
// it has ended. The duration given in Make has to be 1 s, because the loop expects completion on
// the tenth step of 0.1 s.
struct EndCase {
    const char* Name;
    std::function<TweenHandle(Node*)> Make;
    std::function<void(Node*)> Check;
};

TEST(Tween, EndStatesAndHalfway) {
    const EndCase cases[] = {
        {"Move", [](Node* n) { return Tween::Move(n, {4, -2, 8}, 1); },
         [](Node* n) { EXPECT_EQ(n->Position(), Vec3(4, -2, 8)); }},
        {"LocalMove", [](Node* n) { return Tween::LocalMove(n, {1, 1, 1}, 1); },
         [](Node* n) {
             EXPECT_EQ(n->LocalPosition(), Vec3(1, 1, 1));
             ExpectNear(n->Position(), Vec3(11, 1, 1)); // under the parent at x = 10
         }},
        {"MoveX", [](Node* n) { return Tween::MoveX(n, 5, 1); },
         [](Node* n) { ExpectNear(n->Position(), Vec3(5, 2, 3)); }},
        {"MoveY", [](Node* n) { return Tween::MoveY(n, -6, 1); },
         [](Node* n) { ExpectNear(n->Position(), Vec3(11, -6, 3)); }},
        {"MoveZ", [](Node* n) { return Tween::MoveZ(n, 7, 1); },
         [](Node* n) { ExpectNear(n->Position(), Vec3(11, 2, 7)); }},
        {"Rotate", [](Node* n) { return Tween::Rotate(n, {0, 90, 0}, 1); },
         [](Node* n) { ExpectNear(n->EulerAngles(), Vec3(0, 90, 0)); }},
        {"LocalRotate", [](Node* n) { return Tween::LocalRotate(n, {30, 0, 0}, 1, RotateMode::FullTurn); },
         [](Node* n) { ExpectNear(n->LocalEulerAngles(), Vec3(30, 0, 0)); }},
    };
    // Each case gets its own world, so the tween count at the end concerns this case alone. The
    // node starts at (11, 2, 3) in world space, the parent's x of 10 plus the local (1, 2, 3); the
    // axis moves expect the two untouched values from there.
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.Name);
        World world;
        Node* parent = world.CreateNode("parent");
        parent->SetPosition({10, 0, 0});
        Node* n = world.CreateNode("n", parent);
        n->SetLocalPosition({1, 2, 3});
        int completions = 0;
        TweenHandle h = c.Make(n).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
        StepFor(world, 0.9f);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(h.IsActive());
        world.Step(0.1f);
        EXPECT_EQ(completions, 1);
        c.Check(n);
        // Auto-kill: gone after completing, and nothing more happens.
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(Tweens::Count(), 0);
        world.Step(0.1f);
        EXPECT_EQ(completions, 1);
    }
}

TEST(Tween, AxisMoveLeavesTheOtherAxesLive) {
    World world;
    Node* n = world.CreateNode("n");
    Tween::MoveY(n, 10, 1).SetEase(Ease::Linear);
    world.Step(0.25f);
    n->SetPosition({3, n->Position().y, -1}); // something else moves x and z meanwhile
    // Half of the time has passed, so y is 5. Had the tween written a whole position from its
    // start, x and z would have jumped back to 0 here.
    world.Step(0.25f);
    ExpectNear(n->Position(), {3, 5, -1});
}

TEST(Tween, FloatAndFadeValues) {
    World world;
    std::vector<float> seen;
    Tween::Float(2, 4, 0.4f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    float alpha = 0.8f;
    // The getter supplies the start and the setter takes the values, both working on the same
    // variable.
    Tween::Fade([&] { return alpha; }, [&](float v) { alpha = v; }, 0, 0.4f).SetEase(Ease::Linear);
    alpha = 1; // the start is read when the tween begins, not when it is made
    StepFor(world, 0.4f);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[0], 2.5f, 1e-5f);
    EXPECT_NEAR(seen[1], 3.0f, 1e-5f);
    EXPECT_EQ(seen[3], 4.0f);
    EXPECT_EQ(alpha, 0.0f);
}

TEST(Tween, UsesTheScaledDelta) {
    World world;
    world.GetClock().TimeScale = 0.5f;
    float value = 0;
    Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
    // 0.2 s at half time scale is 0.1 s of tween time.
    world.Step(0.2f);
    EXPECT_NEAR(value, 0.1f, 1e-5f);
}

TEST(Tween, ShortestTurnFrom350To10PassesThroughZero) {
    World world;
    Node* n = world.CreateNode("n");
    n->SetEulerAngles({0, 350, 0});
    Tween::Rotate(n, {0, 10, 0}, 1).SetEase(Ease::Linear);
    float previous = 350;
    float turned = 0;
    for (int i = 0; i < 10; ++i) {
        world.Step(0.1f);
        float yaw = n->EulerAngles().y;
        // Adds up signed turns, so the direction counts too: ten steps of 2 degrees give 20, while
        // the long way round would give -340.
        turned += YawStep(previous, yaw);
        previous = yaw;
        if (i == 4) {
            EXPECT_NEAR(YawStep(0, yaw), 0.0f, 1e-3f); // half-way is 0, not 180
        }
        EXPECT_TRUE(yaw >= 349.9f || yaw <= 10.1f) << yaw;
    }
    EXPECT_NEAR(turned, 20.0f, 1e-3f);
    ExpectNear(n->EulerAngles(), {0, 10, 0}, 1e-3f);
}

TEST(Tween, FullTurnGoesBeyond360) {
    World world;
    Node* n = world.CreateNode("n");
    Tween::LocalRotate(n, {0, 720, 0}, 1, RotateMode::FullTurn).SetEase(Ease::Linear);
    float previous = 0;
    float turned = 0;
    for (int i = 0; i < 20; ++i) {
        // Each step has to stay under half a turn, or YawStep could not tell which way the node
        // went. Twenty steps of 36 make 720, and the fifth ends at 180.
        world.Step(0.05f); // 36 degrees a step
        float yaw = n->LocalEulerAngles().y;
        turned += YawStep(previous, yaw);
        previous = yaw;
        if (i == 4) {
            EXPECT_NEAR(yaw, 180.0f, 1e-2f);
        }
    }
    EXPECT_NEAR(turned, 720.0f, 1e-2f);
    // The shortest way to the same angles does not turn at all.
    Tween::LocalRotate(n, {0, 720, 0}, 1, RotateMode::Shortest).SetEase(Ease::Linear);
    // A quarter of the duration: a full-turn tween would stand at 180 degrees here, the shortest
    // one has not moved.
    world.Step(0.5f / 2);
    EXPECT_NEAR(YawStep(0, n->LocalEulerAngles().y), 0.0f, 1e-2f);
}

TEST(CatmullRom, PassesThroughEveryPointAtConstantSpeed) {
    std::vector<Vec3> points{{0, 0, 0}, {2, 3, 0}, {4, 0, 2}, {6, -1, 2}, {6, 4, 8}};
    CatmullRomPath path(points, 10);
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        // FractionAt gives the share of the path at which a given point lies, so feeding it back
        // into At must return that point.
        ExpectNear(path.At(path.FractionAt(i)), points[static_cast<size_t>(i)], 1e-3f);
    }
    EXPECT_EQ(path.At(0), points.front());
    EXPECT_EQ(path.At(1), points.back());
    // Equal fractions cover (nearly) equal lengths of curve, corners included.
    float step = path.Length() / 50;
    for (int i = 0; i < 50; ++i) {
        float arc = 0;
        // Measures one fiftieth of the path with 20 short chords; a single chord would cut across
        // the bends and come out too short.
        for (int k = 0; k < 20; ++k) {
            float a = (i + k / 20.0f) / 50, b = (i + (k + 1) / 20.0f) / 50;
            arc += glm::length(path.At(b) - path.At(a));
        }
        EXPECT_NEAR(arc, step, step * 0.05f) << i; // resolution 10: a few per cent
    }
}

TEST(Tween, PathTweenRunsThroughItsPointsInFull3D) {
    World world;
    Node* n = world.CreateNode("n");
    std::vector<Vec3> points{{0, 0, 0}, {1, 4, 1}, {2, 6, 3}, {3, 4, 5}, {4, 0, 5}};
    n->SetPosition(points[0]); // already on the first point, as a jump starts
    bool done = false;
    Tween::Path(n, points, 0.5f, 10).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    std::vector<float> nearest(points.size(), 1e9f);
    // Sampling begins after the first step, when the node has already left the first point, so
    // that distance is set by hand.
    nearest[0] = 0;
    float highest = 0;
    // 500 steps of 1 ms cover the 0.5 s. The straight lines between the points add up to about
    // 14.4, so a step moves roughly 0.03 and some sample lies about 0.015 or less from each point,
    // inside the limit of 0.02.
    for (int i = 0; i < 500; ++i) {
        world.Step(0.001f);
        Vec3 p = n->Position();
        highest = std::max(highest, p.y);
        for (size_t k = 0; k < points.size(); ++k) nearest[k] = std::min(nearest[k], glm::length(p - points[k]));
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(n->Position(), points.back());
    for (size_t k = 0; k < points.size(); ++k) EXPECT_LT(nearest[k], 0.02f) << "point " << k;
    EXPECT_GE(highest, 6.0f - 1e-3f);
}

TEST(Tween, PathStartsWhereTheNodeStands) {
    World world;
    Node* n = world.CreateNode("n");
    n->SetPosition({-4, 0, 0});
    // The node's own position becomes the start of the path: -4 to 0 to 4, 8 units in all, with
    // the first given point in the middle.
    Tween::Path(n, {{0, 0, 0}, {4, 0, 0}}, 1, 10).SetEase(Ease::Linear);
    StepFor(world, 0.5f);
    ExpectNear(n->Position(), {0, 0, 0}, 1e-3f); // half the length: the first given point
}

TEST(Ease, CurvesTable) {
    struct Case {
        Ease Curve;
        float Half;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f},   {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f}, {Ease::InOutSine, 0.5f},
    };
    for (const Case& c : cases) {
        // The ends must be exact, not merely near, for a tween to finish on its end value. The
        // cast is there because an enum class cannot be printed directly.
        EXPECT_EQ(EvaluateEase(c.Curve, 0), 0.0f) << static_cast<int>(c.Curve);
        EXPECT_EQ(EvaluateEase(c.Curve, 1), 1.0f) << static_cast<int>(c.Curve);
        EXPECT_NEAR(EvaluateEase(c.Curve, 0.5f), c.Half, 1e-6f) << static_cast<int>(c.Curve);
    }
    EXPECT_GT(EvaluateEase(Ease::OutBack, 0.7f), 1.0f); // overshoots, then settles
    EXPECT_EQ(EvaluateEase(Ease::OutBack, 1), 1.0f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.2f), 0.0f);
}

TEST(Tween, EaseShapesTheMove) {
    World world;
    Node* in = world.CreateNode("in");
    Node* out = world.CreateNode("out");
    Tween::MoveX(in, 8, 1).SetEase(Ease::InCubic);
    Tween::MoveX(out, 8, 1).SetEase(Ease::OutCubic);
    StepFor(world, 0.5f);
    // A distance of 8 times the half-way values of the curves: 8 * 0.125 = 1 and 8 * 0.875 = 7.
    EXPECT_NEAR(in->Position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(out->Position().x, 7.0f, 1e-4f);
}

// The toast's fade: opaque for two thirds of the time, then linear, ending at 1/3.
float ToastEase(float time, float duration, float, float) {
    // With a duration of 1.5, d is 1: zero until then, and at the end 0.5 / 0.75 = 2/3. A fade
    // from 1 to 0 therefore stops at 1/3.
    float d = duration / 1.5f;
    return time < d ? 0 : (time - d) / (duration * 0.5f);
}

TEST(Tween, CustomEaseDecidesTheEndValueToo) {
    World world;
    float alpha = 1;
    // Starts outside the range of alpha, so a completion that never ran cannot pass for a right
    // value.
    float alphaAtCompletion = -1;
    Tween::Fade([&] { return alpha; }, [&](float v) { alpha = v; }, 0, 1.5f)
        .SetEase(ToastEase)
        .OnComplete([&] { alphaAtCompletion = alpha; });
    StepFor(world, 1.0f);
    EXPECT_EQ(alpha, 1.0f);
    StepFor(world, 0.2f);
    EXPECT_NEAR(alpha, 1 - 0.2f / 0.75f, 1e-4f);
    StepFor(world, 0.3f);
    // The value at completion is the one the ease gives, with no jump to the target of 0.
    EXPECT_NEAR(alphaAtCompletion, 1.0f / 3, 1e-4f);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(Tween, CustomEaseGetsElapsedDurationAndSettings) {
    World world;
    std::vector<std::array<float, 4>> calls;
    float value = 0;
    Tween::Float(0, 1, 0.2f, [&](float v) { value = v; })
        .SetEase([&](float t, float d, float o, float p) {
            calls.push_back({t, d, o, p});
            return t / d;
        });
    // Three steps, but the tween is over after two, so the ease is called twice.
    StepFor(world, 0.3f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(calls[0][0], 0.1f, 1e-6f);
    // The last call gets the duration itself and not the sum of the steps, so t / d is exactly 1
    // and the end value is exact.
    EXPECT_EQ(calls[1][0], 0.2f); // the end is exactly the duration
    EXPECT_EQ(calls[1][1], 0.2f);
    EXPECT_EQ(calls[1][2], DefaultOvershoot);
    EXPECT_EQ(value, 1.0f);
}

TEST(Tween, DelayWaitsAndTheStartIsReadAfterIt) {
    World world;
    Node* n = world.CreateNode("n");
    Tween::MoveX(n, 10, 1).SetEase(Ease::Linear).SetDelay(0.3f);
    StepFor(world, 0.2f);
    n->SetPosition({6, 0, 0});
    world.Step(0.1f); // the delay ends exactly here: the tween begins at x = 6, fraction 0
    EXPECT_NEAR(n->Position().x, 6.0f, 1e-5f);
    StepFor(world, 0.5f);
    // Half of the way from 6 to 10. Had the start been read when the tween was made, x would be 5.
    EXPECT_NEAR(n->Position().x, 8.0f, 1e-4f);
}

TEST(Tween, CompletesOnTheStepThatReachesTheDuration) {
    World world;
    int completedAt = 0;
    int step = 0;
    // 0.01f is a hair under 0.01: a hundred of them sum to just below 1.
    Tween::Float(0, 1, 1, [](float) {}).OnComplete([&] { completedAt = step; });
    // Runs one step too many on purpose: a plain comparison of the sum with 1 would complete only
    // on step 101.
    for (step = 1; step <= 101; ++step) world.Step(0.01f);
    EXPECT_EQ(completedAt, 100);
}

TEST(Tween, ZeroDurationCompletesOnTheFirstStep) {
    World world;
    Node* n = world.CreateNode("n");
    bool done = false;
    Tween::Move(n, {1, 1, 1}, 0).OnComplete([&] { done = true; });
    // Even with no duration nothing runs inside the call that makes the tween; the end and the
    // completion wait for a step.
    EXPECT_FALSE(done);
    world.Step(0.1f);
    EXPECT_TRUE(done);
    EXPECT_EQ(n->Position(), Vec3(1, 1, 1));
}

TEST(Tween, AutoKillOffKeepsTheTweenUntilKilled) {
    World world;
    float value = 0;
    TweenHandle h = Tween::Float(0, 1, 0.2f, [&](float v) { value = v; }).SetAutoKill(false);
    // 0.5 s is well past the end at 0.2 s. The finished tween stays counted and its handle stays
    // active until Kill is called.
    StepFor(world, 0.5f);
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsComplete());
    EXPECT_EQ(Tweens::Count(), 1);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(Tween, BadArgumentsLogAndGiveAnEmptyHandle) {
    World world;
    LogCapture log;
    // The chained setters are called on the empty handle and must do nothing; a completion stored
    // or run in spite of that would fail the test.
    TweenHandle h = Tween::Move(nullptr, {1, 1, 1}, 1).SetId("x").OnComplete([] { FAIL(); });
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(log.Contains("Tween.Move: no node given"));
    world.Step(0.1f);
    EXPECT_EQ(Tweens::Count(), 0);
}

} // namespace
