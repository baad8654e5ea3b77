#pragma once
// Steps every active, enabled animator of a world once a frame, in the animation phase.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class Animator;
class World;

class AnimationSystem : public Service {
public:
    explicit AnimationSystem(World& world);

    Phase StepPhase() const override { return Phase::Animation; }
    void Step(float deltaTime) override;

    // Animators join when they wake; destroyed ones drop out by themselves.
    void Add(Animator& animator);
    int AnimatorCount() const;

private:
    std::vector<Ref<Animator>> animators;
};

} // namespace engine
