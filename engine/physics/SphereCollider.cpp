/*
 * Keeps a sphere in the node's space and places it in the world through MakeSphere. The setters
 * store a new value before calling ShapeChanged, so a shape placed during that call already has
 * it, and an equal value raises no call.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

void SphereCollider::SetCenter(Vec3 value) {
    if (value == center) return;
    center = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    if (value == radius) return;
    radius = value;
    ShapeChanged();
}

WorldShape SphereCollider::PlaceShape(const Mat4& localToWorld) const { return MakeSphere(localToWorld, center, radius); }

void SphereCollider::RegisterType() {
    ComponentRegistry::Register<SphereCollider>("SphereCollider")
        .Property<Vec3>("center", &SphereCollider::Center, &SphereCollider::SetCenter)
        .Property<float>("radius", &SphereCollider::Radius, &SphereCollider::SetRadius)
        .Property<bool>("isTrigger", &SphereCollider::IsTrigger, &SphereCollider::SetIsTrigger);
}

} // namespace engine
