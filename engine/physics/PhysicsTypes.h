#pragma once
// Registers the physics components with the component registry (hosts and tests call it).

namespace engine {

void RegisterPhysicsTypes();

} // namespace engine
