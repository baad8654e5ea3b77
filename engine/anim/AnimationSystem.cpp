/*
 * Keeps references to the animators that added themselves and advances the active, enabled ones on
 * each step, after dropping references to those that are gone.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimationSystem::AnimationSystem(World&) {}

void AnimationSystem::Add(Animator& animator) { animators.emplace_back(&animator); }

int AnimationSystem::AnimatorCount() const {
    return static_cast<int>(std::count_if(animators.begin(), animators.end(), [](const Ref<Animator>& a) { return a.Get() != nullptr; }));
}

void AnimationSystem::Step(float deltaTime) {
    std::erase_if(animators, [](const Ref<Animator>& a) { return !a; });
    // Animators woken by an event during this loop wait for the next frame.
    const size_t count = animators.size();
    // Goes by index up to the count taken above, because Add may grow the vector during Advance
    // and invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Animator* a = animators[i].Get();
        if (a && a->IsActiveAndEnabled()) a->Advance(deltaTime);
    }
}

} // namespace engine
