#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Collider::~Collider() {
    // OnDisable has normally unregistered us; this covers a collider torn down without it.
    if (physics) physics->Remove(*this, false);
}

void Collider::SetIsTrigger(bool value) {
    if (isTrigger == value) return;
    isTrigger = value;
    ShapeChanged();
}

void Collider::OnEnable() { GetWorld().GetService<PhysicsWorld>().Add(*this); }

void Collider::OnDisable() {
    if (physics) physics->Remove(*this);
}

void Collider::ShapeChanged() {
    if (physics) physics->ShapeChanged(*this);
}

} // namespace engine
