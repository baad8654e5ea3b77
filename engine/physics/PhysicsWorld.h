#pragma once
// The per-world physics service: the registered colliders, their broad phase, ray casts and
// trigger pairs. Colliders register themselves while enabled and active. There are no rigid
// bodies: the game moves nodes, and each step reads the nodes that moved.
//
// Each physics step (after the frame's updates): read moved nodes, find the pairs that began
// or stopped overlapping among the colliders that changed, then deliver enter (and exit)
// events to the TriggerReceiver components on both nodes of each pair.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/physics/Raycast.h"
#include "engine/physics/Shape.h"
#include "engine/physics/SpatialHash.h"

namespace engine {

class Collider;
class Node;
class World;

class PhysicsWorld : public Service {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    Phase StepPhase() const override { return Phase::Physics; }
    void Step(float deltaTime) override;
    void Shutdown() override;

    // The nearest hit along a ray (see Physics::Raycast).
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction rule,
                 RaycastHit* hit);
    // Every hit along a ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction rule);

    // Reads the nodes that moved since the last read. Queries and steps do it on their own.
    void SyncTransforms();

    int ColliderCount() const { return liveCount; }
    // World bounds of a registered collider as last read; empty bounds when it is not registered.
    Aabb BoundsOf(const Collider& collider) const;
    // How many colliders the last steps had to re-file in the broad phase (for tests and tuning).
    std::uint64_t RefiledCount() const { return refiled; }

    // The broad phase's cell edge in world units (default 4): about the size of a road piece
    // or a little larger works best.
    float CellSize() const { return hash.CellSize(); }
    void SetCellSize(float size);

private:
    friend class Collider;
    struct Entry;
    struct Event {
        bool Enter;
        Ref<Collider> A;
        Ref<Collider> B;
    };

    void Add(Collider& collider);
    // `nodeAlive` false: the collider goes with its node's destruction; leave the node be.
    void Remove(Collider& collider, bool nodeAlive = true);
    void ShapeChanged(Collider& collider);
    void MarkDirty(int slot);
    // Reads the collider's node again; true when its world shape changed.
    bool Refresh(int slot);
    void FindPairs(int slot, std::vector<Event>& events);
    void Unpair(int slot, int partner);
    bool Paired(int a, int b) const;
    bool Accepts(const Entry& entry, int layerMask, bool hitTriggers) const;
    void Deliver(const Event& event);
    bool InPlay(const Ref<Collider>& collider) const;

    World* world;
    int watcher = 0;
    bool shutDown = false;
    SpatialHash hash;
    std::vector<Entry> entries; // by slot
    std::vector<int> freeSlots;
    int liveCount = 0;
    std::vector<int> dirty;           // slots whose pairs need a look at the next step
    std::vector<Ref<Node>> moved;     // nodes whose own transform changed since the last read
    bool readAll = false;             // too many moves to list: compare every collider instead
    std::uint64_t refiled = 0;
};

} // namespace engine
