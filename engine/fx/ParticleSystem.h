#pragma once
// A particle emitter on a node. It spawns from a cone or a sphere at the node, in world
// space, at a rate per second plus timed bursts, for `Duration` seconds a cycle. The per-world
// particle service moves the particles; a renderer draws `Particles()`.

#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

enum class EmitterShape { Cone, Sphere };

template <>
struct EnumNames<EmitterShape> {
    static constexpr const char* Names[] = {"Cone", "Sphere"};
};

struct ParticleBurst {
    float Time = 0; // seconds into the cycle
    int Count = 10;
    template <class V>
    void Visit(V& v) {
        v("time", Time);
        v("count", Count);
    }
};

struct Particle {
    Vec3 Position{0, 0, 0};
    Vec3 Velocity{0, 0, 0};
    Color Tint;
    float Size = 1;
    float Age = 0;
    float Lifetime = 1;
};

class ParticleSystem : public Component {
public:
    ENGINE_COMPONENT(ParticleSystem)

    // The main module
    Color StartColor;
    float StartLifetime = 5;
    float StartSpeed = 5;
    float StartSize = 1;
    float GravityModifier = 0;
    float Duration = 5;
    bool Looping = true;
    bool PlayOnAwake = true;
    int MaxParticles = 1000;
    // Emission
    float RateOverTime = 10;
    std::vector<ParticleBurst> Bursts;
    // Shape: a cone opening around the node's forward axis, or a sphere around the node.
    EmitterShape Shape = EmitterShape::Cone;
    float Angle = 25;  // the cone's half-angle in degrees
    float Radius = 1;  // the cone's base or the sphere
    // 0 draws the seed from the engine's shared random stream.
    int RandomSeed = 0;

    // One constant start colour for particles emitted from now on.
    void SetStartColor(Color color) { StartColor = color; }

    // Starts a cycle from its beginning (a system already playing carries on).
    void Play();
    // Stops emitting; the particles out there live out their lifetime.
    void Stop();
    void StopAndClear();
    void Clear() { particles.clear(); }
    // Playing until stopped or, without looping, until the cycle is over and the last particle died.
    bool IsPlaying() const { return playing; }
    bool IsEmitting() const { return playing && emitting; }
    // Seconds into the current cycle.
    float Time() const { return cycleTime; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }

    // Emits `count` particles at once, playing or not.
    void Emit(int count);
    // Moves the system on by `deltaTime` seconds; the particle service calls it.
    void Simulate(float deltaTime);

    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Enlist();
    void EmitOne();
    // Bursts due in [from, to) of the cycle, and the rate emission over that span.
    void EmitOver(float from, float to);

    std::vector<Particle> particles;
    RandomGenerator random;
    bool seeded = false;
    bool playing = false;
    bool emitting = false;
    bool enlisted = false;
    float cycleTime = 0;
    float rateCarry = 0; // the fraction of a particle owed by the rate
};

} // namespace engine
