#pragma once
// A box in the node's space: centre and edge lengths, rotated and scaled with the node.

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider)

    Vec3 Center() const { return center; }
    void SetCenter(Vec3 value);
    Vec3 Size() const { return size; }
    void SetSize(Vec3 value);

    WorldShape PlaceShape(const Mat4& localToWorld) const override;

    // Content fields: "center", "size", "isTrigger".
    static void RegisterType();

private:
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
};

} // namespace engine
