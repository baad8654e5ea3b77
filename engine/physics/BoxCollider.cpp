/*
 * Passes box edits on to the physics world: a setter that changes a value calls ShapeChanged, and
 * a registered collider then has its world shape rebuilt through PlaceShape.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

void BoxCollider::SetCenter(Vec3 value) {
    // An equal value returns early, which spares a re-file and a pair search at the next step.
    if (value == center) return;
    center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 value) {
    if (value == size) return;
    size = value;
    ShapeChanged();
}

WorldShape BoxCollider::PlaceShape(const Mat4& localToWorld) const { return MakeBox(localToWorld, center, size); }

void BoxCollider::RegisterType() {
    ComponentRegistry::Register<BoxCollider>("BoxCollider")
        .Property<Vec3>("center", &BoxCollider::Center, &BoxCollider::SetCenter)
        .Property<Vec3>("size", &BoxCollider::Size, &BoxCollider::SetSize)
        .Property<bool>("isTrigger", &BoxCollider::IsTrigger, &BoxCollider::SetIsTrigger);
}

} // namespace engine
