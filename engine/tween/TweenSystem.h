#pragma once
// The per-world tween runner, stepped in the frame's tween phase with the scaled delta.
// A tween made during a frame (in an update, a callback, anywhere) first moves in the next
// frame. Each step checks a tween's target and subject before applying anything: a tween whose
// object is gone is dropped without running its callbacks.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class TweenCore;

class TweenSystem : public Service {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    Phase StepPhase() const override { return Phase::Tweens; }
    void Step(float deltaTime) override;
    void Shutdown() override;

    // Takes a new tween; it starts with the next frame.
    TweenHandle Add(std::shared_ptr<TweenCore> tween);

    // Kill every tween (nested ones included) with this id / on this target. Without
    // `complete` no completion callback runs. Return how many were killed.
    int Kill(std::string_view id, bool complete = false);
    int KillTarget(const Object& target, bool complete = false);
    int KillAll(bool complete = false);

    // Live top-level tweens (sequences count once), waiting ones included.
    int Count() const;
    bool IsTweening(const Object& target) const;

private:
    template <class Match>
    int KillWhere(Match match, bool complete);
    void Compact();

    World& world;
    std::vector<std::shared_ptr<TweenCore>> running;
    std::vector<std::shared_ptr<TweenCore>> waiting; // made since the last step began
    bool stepping = false;
};

} // namespace engine
