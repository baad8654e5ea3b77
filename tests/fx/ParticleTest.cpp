/*
 * Exercises the particle system by stepping a world at a fixed delta and comparing particle
 * counts, ages, positions and velocities with values worked out by hand. Most cases take a silent
 * emitter from the fixture, set its fields, start it with Play or add particles directly with
 * Emit, and then advance time with Run or Simulate. Two cases instead let activation of the node
 * start the systems. Settings that matter at the start are written before Play or before
 * activation.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/fx/ParticleService.h"
#include "engine/fx/ParticleSystem.h"

using namespace engine;

namespace {

// An eighth of a second is exact in binary, so sums of steps meet 0.5 and 1 without rounding, and
// bursts and deaths fall on a definite step.
constexpr float Dt = 0.125f;

struct Particles : ::testing::Test {
    World world;
    // Declared after world because its initializer calls it; members are initialized in
    // declaration order.
    Node* node = world.CreateNode("Effect");

    // A quiet emitter: no rate, no bursts, not started by activation.
    ParticleSystem* Emitter() {
        // The node is inactive while the component is configured, so PlayOnAwake is already false
        // when activation looks at it. Each call adds another system to the same node.
        node->SetActive(false);
        auto* p = node->AddComponent<ParticleSystem>();
        p->RateOverTime = 0;
        p->PlayOnAwake = false;
        p->RandomSeed = 7;
        node->SetActive(true);
        return p;
    }
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) world.Step(Dt);
    }
};

TEST_F(Particles, BurstsFireOncePerCycleAtTheirTime) {
    auto* p = Emitter();
    p->Duration = 1;
    p->StartLifetime = 10;
    // A burst fires in the step that begins at its time: step 1 begins at 0, step 5 at 0.5 and
    // step 9 at 1, where the cycle restarts. The counts are therefore 5, 5 + 3 = 8 and 8 + 5 = 13,
    // as nobody dies within the 10 s lifetime.
    p->Bursts = {{0, 5}, {0.5f, 3}};
    p->Play();
    Run(1);
    EXPECT_EQ(p->ParticleCount(), 5);
    Run(3);
    EXPECT_EQ(p->ParticleCount(), 5);
    Run(1); // 0.5 s into the cycle
    EXPECT_EQ(p->ParticleCount(), 8);
    Run(3);
    EXPECT_EQ(p->ParticleCount(), 8);
    Run(1); // the second cycle begins with the burst at 0
    EXPECT_EQ(p->ParticleCount(), 13);
}

TEST_F(Particles, RateOverTimeEmitsEvenlyAtAFixedStep) {
    struct Case {
        float Rate;
        int Steps;
        // The expected count is rate times elapsed time, rounded down: a rate of 4 over 3 steps is
        // 4 * 0.375 = 1.5, so 1 particle; 20 over 4 steps is 20 * 0.5 = 10.
        int Expected;
    } cases[] = {{8, 1, 1}, {8, 8, 8}, {4, 3, 1}, {4, 8, 4}, {20, 4, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Rate);
        auto* p = Emitter();
        p->RateOverTime = c.Rate;
        p->StartLifetime = 100;
        p->Duration = 100;
        p->Play();
        Run(c.Steps);
        EXPECT_EQ(p->ParticleCount(), c.Expected);
        // The next pass adds a new system beside this one, so this one is stopped and emptied
        // first.
        p->StopAndClear();
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    auto* p = Emitter();
    p->StartLifetime = 1;
    p->Looping = false;
    p->Duration = 0.5f;
    p->Bursts = {{0, 4}};
    p->Play();
    // The burst is born in this step with age 0. Seven more steps bring it to 0.875, and the
    // eighth to the lifetime of 1, where it is removed.
    Run(1);
    ASSERT_EQ(p->ParticleCount(), 4);
    Run(7); // aged 0.875
    EXPECT_EQ(p->ParticleCount(), 4);
    EXPECT_FLOAT_EQ(p->Particles()[0].Age, 0.875f);
    // Emission ended with the 0.5 s duration, yet the system counts as playing while particles
    // remain.
    EXPECT_TRUE(p->IsPlaying());
    EXPECT_FALSE(p->IsEmitting());
    Run(1);
    EXPECT_EQ(p->ParticleCount(), 0);
    // A finished one-shot system is no longer playing.
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Particles, StopEndsEmissionButLetsParticlesLiveOn) {
    auto* p = Emitter();
    p->RateOverTime = 8;
    p->StartLifetime = 0.5f;
    p->Play();
    Run(4);
    EXPECT_EQ(p->ParticleCount(), 4);
    p->Stop();
    EXPECT_TRUE(p->IsPlaying());
    // At 8 per second one particle is born each step. The one from step 1 reaches 0.5 s in step 5
    // and dies, and since Stop no new one replaces it.
    Run(1);
    EXPECT_EQ(p->ParticleCount(), 3);
    Run(4);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());

    p->Play();
    Run(2);
    p->StopAndClear();
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Particles, ActivationPlaysAndDeactivationClears) {
    node->SetActive(false);
    auto* p = node->AddComponent<ParticleSystem>();
    p->RateOverTime = 8;
    EXPECT_FALSE(p->IsPlaying());
    node->SetActive(true);
    EXPECT_TRUE(p->IsPlaying());
    Run(2);
    EXPECT_EQ(p->ParticleCount(), 2);
    node->SetActive(false);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Particles, StartValuesAndTheNewColourReachNewParticles) {
    auto* p = Emitter();
    p->StartSize = 0.25f;
    p->StartLifetime = 10;
    // Emit adds particles at once, without Play or a world step.
    p->Emit(1);
    p->SetStartColor({1, 0, 0, 0.5f});
    p->Emit(1);
    ASSERT_EQ(p->ParticleCount(), 2);
    EXPECT_EQ(p->Particles()[0].Tint, Color{});
    EXPECT_EQ(p->Particles()[1].Tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(p->Particles()[1].Size, 0.25f);
}

TEST_F(Particles, ConeShootsAlongTheNodesForwardAxisAndGravityPulls) {
    node->SetPosition({0, 2, 0});
    node->SetEulerAngles({0, 90, 0}); // forward is +x
    auto* p = Emitter();
    p->Shape = EmitterShape::Cone;
    p->Angle = 10;
    p->Radius = 0;
    p->StartSpeed = 4;
    p->StartLifetime = 10;
    p->Emit(20);
    for (const Particle& q : p->Particles()) {
        EXPECT_NEAR(glm::length(q.Position - Vec3(0, 2, 0)), 0, 1e-5f);
        // The half degree beyond the 10 degree cone is tolerance: at speed 4 the x component must
        // exceed about 3.93.
        EXPECT_GT(q.Velocity.x, 4 * std::cos(glm::radians(10.5f)));
    }
    // Gravity is set after the particles exist, so this also shows that living particles take up
    // the change.
    p->GravityModifier = 1;
    float vy = p->Particles()[0].Velocity.y;
    p->Simulate(0.5f);
    EXPECT_NEAR(p->Particles()[0].Velocity.y, vy - 9.81f * 0.5f, 1e-4f);
}

TEST_F(Particles, SphereSpawnsInsideItsRadius) {
    auto* p = Emitter();
    p->Shape = EmitterShape::Sphere;
    p->Radius = 2;
    p->StartLifetime = 10;
    p->Emit(50);
    for (const Particle& q : p->Particles()) {
        EXPECT_LE(glm::length(q.Position), 2.0001f);
        // Outwards, from the centre.
        EXPECT_GE(glm::dot(q.Position, q.Velocity), -1e-4f);
    }
}

TEST_F(Particles, MaxParticlesCapsEmission) {
    auto* p = Emitter();
    p->MaxParticles = 3;
    p->StartLifetime = 10;
    p->Bursts = {{0, 10}};
    p->Play();
    Run(1);
    EXPECT_EQ(p->ParticleCount(), 3);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    node->SetActive(false);
    auto* a = node->AddComponent<ParticleSystem>();
    auto* b = node->AddComponent<ParticleSystem>();
    for (auto* p : {a, b}) {
        p->RandomSeed = 99;
        p->RateOverTime = 0;
        p->Shape = EmitterShape::Sphere;
        p->StartLifetime = 10;
        p->Bursts = {{0, 5}};
    }
    // Seeds and bursts are in place before this activation starts both systems together.
    node->SetActive(true);
    Run(3);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (int i = 0; i < a->ParticleCount(); ++i) {
        EXPECT_EQ(a->Particles()[static_cast<size_t>(i)].Position, b->Particles()[static_cast<size_t>(i)].Position);
    }
    EXPECT_EQ(world.GetService<ParticleService>().SystemCount(), 2);
}

} // namespace
