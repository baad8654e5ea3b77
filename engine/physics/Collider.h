#pragma once
// The base of box and sphere colliders. A collider takes part in ray casts and trigger pairs
// while it is enabled and its node is active; its layer is the node's layer, its tag the node's.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Shape.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (see TriggerReceiver) and is seen by ray casts as the query's
    // trigger rule says; pairs need at least one trigger.
    bool IsTrigger() const { return isTrigger; }
    void SetIsTrigger(bool value);

    // The shape placed by a node's local-to-world matrix.
    virtual WorldShape PlaceShape(const Mat4& localToWorld) const = 0;

    bool WantsUpdate() const override { return false; }

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this when a shape field changes, so the physics world reads it again.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger = false;
    PhysicsWorld* physics = nullptr; // the world this collider is registered with, if any
    int slot = -1;
};

} // namespace engine
