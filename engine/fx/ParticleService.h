#pragma once
// Moves every particle system of a world, late in the frame.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

class World;

class ParticleService : public Service {
public:
    explicit ParticleService(World&) {}
    Phase StepPhase() const override { return Phase::Late; }
    void Step(float deltaTime) override;
    void Add(ParticleSystem& system);
    int SystemCount() const { return static_cast<int>(systems.size()); }

private:
    std::vector<Ref<ParticleSystem>> systems;
};

} // namespace engine
