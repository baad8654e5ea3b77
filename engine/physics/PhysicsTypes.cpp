/*
 * Runs the box and sphere colliders' own registrations in one call.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

void RegisterPhysicsTypes() {
    BoxCollider::RegisterType();
    SphereCollider::RegisterType();
}

} // namespace engine
