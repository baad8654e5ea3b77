/*
 * Holds one reference per particle system and simulates the active, enabled ones each step.
 */
#include "engine/fx/ParticleService.h"

namespace engine {

void ParticleService::Add(ParticleSystem& system) {
    for (const auto& s : systems) {
        if (s.Get() == &system) return;
    }
    systems.emplace_back(&system);
}

void ParticleService::Step(float deltaTime) {
    // The loop below dereferences each reference, so the empty ones go first.
    std::erase_if(systems, [](const Ref<ParticleSystem>& s) { return !s; });
    for (const auto& ref : systems) {
        if (ref->IsActiveAndEnabled()) ref->Simulate(deltaTime);
    }
}

} // namespace engine
