/*
 * Ages, moves and removes an emitter's particles and spawns new ones. Enlist adds the system to
 * the world's service, whose step calls Simulate; there the old particles move first and EmitOver
 * then spawns, so a new one stays put until the next step. `emitting` says that the cycle still
 * spawns, while `playing` can outlast it until no particle is left.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/fx/ParticleService.h"

namespace engine {
namespace {

constexpr Vec3 Gravity{0, -9.81f, 0};
constexpr float TwoPi = 6.28318530718f;
// A zero-length cycle would loop forever within one step.
constexpr float ShortestCycle = 0.05f;

} // namespace

void ParticleSystem::Play() {
    Enlist();
    // Seeding happens once, so a replay carries on the random stream instead of repeating the
    // first run.
    if (!seeded) {
        if (RandomSeed != 0) random.Seed(static_cast<std::uint32_t>(RandomSeed));
        seeded = true;
    }
    if (playing && emitting) return;
    playing = true;
    emitting = true;
    cycleTime = 0;
    rateCarry = 0;
}

void ParticleSystem::Stop() {
    emitting = false;
    if (particles.empty()) playing = false;
}

void ParticleSystem::StopAndClear() {
    emitting = false;
    playing = false;
    particles.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(particles.size()) < MaxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Vec3 localPosition, localDirection;
    if (Shape == EmitterShape::Cone) {
        // A point on the base disc; the further out, the wider it flies, up to the cone's angle.
        float angle = random.NextFloat() * TwoPi;
        // The square root spreads points evenly over the disc's area; a plain random radius would
        // crowd them at the centre.
        float r = std::sqrt(random.NextFloat());
        Vec2 disc{std::cos(angle) * r, std::sin(angle) * r};
        localPosition = Vec3(disc * Radius, 0);
        float spread = std::tan(glm::radians(std::clamp(Angle, 0.0f, 89.0f)));
        localDirection = glm::normalize(Vec3(disc * spread, 1));
    } else {
        float z = random.NextFloat() * 2 - 1;
        float angle = random.NextFloat() * TwoPi;
        float ring = std::sqrt(std::max(0.0f, 1 - z * z));
        localDirection = {std::cos(angle) * ring, std::sin(angle) * ring, z};
        // The cube root does the same for the sphere's volume.
        localPosition = localDirection * (Radius * std::cbrt(random.NextFloat()));
    }
    const Node& node = GetNode();
    Particle p;
    p.Position = node.TransformPoint(localPosition);
    p.Velocity = node.Rotation() * localDirection * StartSpeed;
    p.Tint = StartColor;
    p.Size = StartSize;
    p.Lifetime = StartLifetime;
    particles.push_back(p);
}

void ParticleSystem::EmitOver(float from, float to) {
    for (const ParticleBurst& burst : Bursts) {
        if (burst.Time >= from && burst.Time < to) Emit(burst.Count);
    }
    // At a rate of 10 and steps of 0.016 s each step owes 0.16 particles: six steps make 0.96 and
    // spawn none, the seventh reaches 1.12, spawns one and carries 0.12 on.
    rateCarry += std::max(0.0f, RateOverTime) * (to - from);
    int due = static_cast<int>(rateCarry);
    rateCarry -= static_cast<float>(due);
    Emit(due);
}

void ParticleSystem::Simulate(float deltaTime) {
    if (deltaTime <= 0) return;
    const Vec3 pull = Gravity * GravityModifier * deltaTime;
    for (Particle& p : particles) {
        p.Age += deltaTime;
        p.Velocity += pull;
        p.Position += p.Velocity * deltaTime;
    }
    std::erase_if(particles, [](const Particle& p) { return p.Age >= p.Lifetime; });

    if (playing && emitting) {
        const float duration = std::max(Duration, ShortestCycle);
        float from = cycleTime;
        float to = cycleTime + deltaTime;
        // When looping with a duration of 5, a cycle time of 4.9 and a step of 0.2 give a `to` of
        // 5.1: the span 4.9 to 5 is emitted, then 0 to 0.1 of the next cycle, so bursts at time 0
        // fire again.
        while (to >= duration) {
            EmitOver(from, duration);
            if (!Looping) {
                emitting = false;
                break;
            }
            to -= duration;
            from = 0;
        }
        if (emitting) EmitOver(from, to);
        cycleTime = emitting ? to : duration;
    }
    if (playing && !emitting && particles.empty()) playing = false;
}

void ParticleSystem::Enlist() {
    if (enlisted) return;
    enlisted = true;
    GetWorld().GetService<ParticleService>().Add(*this);
}

void ParticleSystem::Awake() { Enlist(); }

void ParticleSystem::OnEnable() {
    if (PlayOnAwake) Play();
}

// The service skips disabled systems, so particles kept here would hang frozen until the system is
// enabled again.
void ParticleSystem::OnDisable() { StopAndClear(); }

} // namespace engine
