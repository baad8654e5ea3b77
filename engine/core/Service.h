#pragma once
// A per-world subsystem (physics, tweens, animation, input, audio ...) stepped in its phase.

namespace engine {

class World;

// The frame runs: input, per-frame updates, routines, tweens, animation, physics,
// deferred destruction. Services hook the phases they name.
enum class Phase { Input, Tweens, Animation, Physics, Late };

class Service {
public:
    virtual ~Service() = default;
    virtual Phase StepPhase() const { return Phase::Late; }
    virtual void Step(float deltaTime) { (void)deltaTime; }
    // Called before the world's nodes are torn down.
    virtual void Shutdown() {}
};

} // namespace engine
