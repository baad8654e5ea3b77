#pragma once
// A sphere in the node's space: centre and radius; the radius scales with the node's largest
// scale axis, so a sphere stays a sphere.

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    ENGINE_COMPONENT(SphereCollider)

    Vec3 Center() const { return center; }
    void SetCenter(Vec3 value);
    float Radius() const { return radius; }
    void SetRadius(float value);

    WorldShape PlaceShape(const Mat4& localToWorld) const override;

    // Content fields: "center", "radius", "isTrigger".
    static void RegisterType();

private:
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
};

} // namespace engine
