/*
 * Keeps an entry for each registered collider with its node's matrix, world shape and bounds, and
 * files the bounds in a spatial hash. Node moves are only noted as they happen; SyncTransforms
 * reads them before a step or ray cast and marks the changed slots dirty. Step then compares the
 * overlaps of each dirty slot with its stored partners, queues the differences as events and
 * delivers them once all pairs are settled. Slots are reused, so a slot number stands for a
 * collider only while it is registered.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/TriggerReceiver.h"

namespace engine {

namespace {
// Beyond this many listed moves a step compares every collider instead of walking the list.
constexpr size_t MovedListLimit = 4096;
} // namespace

// Shape, Bounds and Trigger are copies, as fresh as the last Add, ShapeChanged or Refresh. A free
// slot keeps its old ones, hence the Owner tests elsewhere.
struct PhysicsWorld::Entry {
    Collider* Owner = nullptr; // none for a free slot
    Node* OwnerNode = nullptr;
    Mat4 Matrix{1.0f}; // the node's world matrix at the last read
    WorldShape Shape;
    Aabb Bounds;
    std::vector<int> Partners; // overlapping slots, sorted; each pair is listed on both sides
    bool Trigger = false;      // the collider's flag, kept here for the queries' sake
    bool Dirty = false;
};

PhysicsWorld::PhysicsWorld(World& w) : world(&w) {
    watcher = w.AddTransformWatcher([this](Node& node) {
        // A collider reads its node when it registers; a subtree without colliders is no concern.
        if (liveCount == 0 || readAll || node.TrackedInSubtree() == 0) return;
        if (!moved.empty() && moved.back().Get() == &node) return;
        moved.emplace_back(&node);
        // With 10 live colliders up to 4116 moves are listed; the 4117th drops the list and sets
        // readAll. This bounds the list when nothing reads the moves for a long time.
        if (moved.size() > MovedListLimit + 2 * static_cast<size_t>(liveCount)) {
            moved.clear();
            readAll = true;
        }
    });
}

PhysicsWorld::~PhysicsWorld() { Shutdown(); }

void PhysicsWorld::Shutdown() {
    // The destructor calls this again; the flag makes the second call do nothing and also stops
    // Add from taking colliders afterwards.
    if (shutDown) return;
    shutDown = true;
    if (watcher) world->RemoveTransformWatcher(watcher);
    watcher = 0;
    // The nodes go after the services shut down: let their colliders find no world to leave.
    for (Entry& e : entries) {
        if (!e.Owner) continue;
        e.Owner->physics = nullptr;
        e.Owner->slot = -1;
    }
    entries.clear();
    freeSlots.clear();
    dirty.clear();
    moved.clear();
    liveCount = 0;
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Add(Collider& collider) {
    if (shutDown || collider.physics) return;
    int slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<int>(entries.size());
        entries.emplace_back();
    }
    Entry& e = entries[static_cast<size_t>(slot)];
    e.Owner = &collider;
    e.OwnerNode = &collider.GetNode();
    // This count lets the watcher and SyncTransforms skip branches without colliders; Remove takes
    // it back.
    e.OwnerNode->AddTracked(1);
    collider.physics = this;
    collider.slot = slot;
    ++liveCount;
    e.Matrix = e.OwnerNode->LocalToWorld();
    e.Shape = collider.PlaceShape(e.Matrix);
    e.Bounds = e.Shape.Bounds();
    e.Trigger = collider.IsTrigger();
    hash.Set(slot, e.Bounds);
    MarkDirty(slot);
}

void PhysicsWorld::Remove(Collider& collider, bool nodeAlive) {
    if (collider.physics != this) return;
    int slot = collider.slot;
    Entry& e = entries[static_cast<size_t>(slot)];
    if (nodeAlive) e.OwnerNode->AddTracked(-1);
    for (int partner : e.Partners) {
        auto& list = entries[static_cast<size_t>(partner)].Partners;
        // The pairs end here without an exit event. The slot is erased without a check because
        // each pair is listed on both sides; erasing end() would be undefined.
        list.erase(std::lower_bound(list.begin(), list.end(), slot));
    }
    e.Partners.clear();
    hash.Remove(slot);
    e.Owner = nullptr;
    e.OwnerNode = nullptr;
    // The slot may still stand in the dirty list; the cleared flag makes Step pass over it, unless
    // a new owner marks it again.
    e.Dirty = false;
    freeSlots.push_back(slot);
    collider.physics = nullptr;
    collider.slot = -1;
    --liveCount;
}

// Rebuilds everything without comparing matrices, since the node may not have moved while the size
// or trigger flag differs; Refresh would return early in that case.
void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (collider.physics != this) return;
    Entry& e = entries[static_cast<size_t>(collider.slot)];
    e.Matrix = e.OwnerNode->LocalToWorld();
    e.Shape = collider.PlaceShape(e.Matrix);
    e.Bounds = e.Shape.Bounds();
    e.Trigger = collider.IsTrigger();
    hash.Set(collider.slot, e.Bounds);
    MarkDirty(collider.slot);
}

void PhysicsWorld::MarkDirty(int slot) {
    Entry& e = entries[static_cast<size_t>(slot)];
    if (e.Dirty) return;
    e.Dirty = true;
    dirty.push_back(slot);
}

Aabb PhysicsWorld::BoundsOf(const Collider& collider) const {
    if (collider.physics != this) return {};
    return entries[static_cast<size_t>(collider.slot)].Bounds;
}

void PhysicsWorld::SetCellSize(float size) {
    hash.SetCellSize(size);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Owner) hash.Set(static_cast<int>(i), entries[i].Bounds);
    }
}

// ---- reading the nodes --------------------------------------------------------------------

bool PhysicsWorld::Refresh(int slot) {
    Entry& e = entries[static_cast<size_t>(slot)];
    Mat4 m = e.OwnerNode->LocalToWorld();
    if (m == e.Matrix) return false; // set again to the same place: nothing moved
    e.Matrix = m;
    e.Shape = e.Owner->PlaceShape(m);
    e.Bounds = e.Shape.Bounds();
    hash.Set(slot, e.Bounds);
    ++refiled;
    return true;
}

void PhysicsWorld::SyncTransforms() {
    // After an overflow the moved nodes are no longer known, so the matrix of every live collider
    // is compared, and only those that differ are marked.
    if (readAll) {
        readAll = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].Owner && Refresh(static_cast<int>(i))) MarkDirty(static_cast<int>(i));
        }
        return;
    }
    if (moved.empty()) return;
    std::vector<Node*> nodes;
    nodes.reserve(moved.size());
    for (const Ref<Node>& r : moved) {
        if (Node* n = r.Get()) nodes.push_back(n);
    }
    moved.clear();
    // Ordering by address only serves to bring duplicates together: moves of A, B, A leave each
    // node once.
    std::sort(nodes.begin(), nodes.end());
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    // A moved node carries its whole subtree along; only the branches holding colliders are
    // walked (Node::TrackedInSubtree counts them).
    std::vector<Node*> stack;
    for (Node* top : nodes) {
        if (top->TrackedInSubtree() > 0) stack.push_back(top);
        // If a parent and its child both moved, the child's colliders are visited twice; the
        // second Refresh finds the matrix equal and returns false.
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            for (int i = 0; i < n->ChildCount(); ++i) {
                Node* child = n->Child(i);
                if (child->TrackedInSubtree() > 0) stack.push_back(child);
            }
            for (int i = 0; i < n->ComponentCount(); ++i) {
                auto* c = dynamic_cast<Collider*>(n->ComponentAt(i));
                // An unregistered collider has a null physics and slot -1, which must not index
                // the entries.
                if (c && c->physics == this && Refresh(c->slot)) MarkDirty(c->slot);
            }
        }
    }
}

// ---- trigger pairs ------------------------------------------------------------------------

bool PhysicsWorld::Paired(int a, int b) const {
    const auto& list = entries[static_cast<size_t>(a)].Partners;
    return std::binary_search(list.begin(), list.end(), b);
}

void PhysicsWorld::Unpair(int a, int b) {
    for (auto [self, other] : {std::pair{a, b}, std::pair{b, a}}) {
        auto& list = entries[static_cast<size_t>(self)].Partners;
        auto it = std::lower_bound(list.begin(), list.end(), other);
        if (it != list.end() && *it == other) list.erase(it);
    }
}

// Compares present overlaps with the stored partners and queues an event for each difference. When
// slots 3 and 7 both changed and began to overlap, 3 records the pair on both sides and queues the
// enter; 7 then finds it in both lists and queues nothing.
void PhysicsWorld::FindPairs(int slot, std::vector<Event>& events) {
    Entry& e = entries[static_cast<size_t>(slot)];
    std::vector<int> found;
    hash.Query(e.Bounds, [&](int other) {
        if (other == slot) return;
        const Entry& o = entries[static_cast<size_t>(other)];
        // One side must be a trigger, so clearing the last trigger flag of a pair ends it with an
        // exit event.
        if (!o.Owner || (!e.Trigger && !o.Trigger)) return;
        if (!e.Bounds.Overlaps(o.Bounds) || !ShapesOverlap(e.Shape, o.Shape)) return;
        found.push_back(other);
    });
    std::sort(found.begin(), found.end());
    // Both lists are sorted: walk them together for the pairs that ended and the ones that began.
    std::vector<int> before = e.Partners;
    // The walk uses a copy of the partners because Unpair and the inserts change the live list.
    // With partners {2, 5} and found {5, 7}, 2 exits, 5 stays without an event and 7 enters.
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() || j < found.size()) {
        if (j == found.size() || (i < before.size() && before[i] < found[j])) {
            int other = before[i++];
            Unpair(slot, other);
            events.push_back({false, e.Owner, entries[static_cast<size_t>(other)].Owner});
        } else if (i == before.size() || found[j] < before[i]) {
            int other = found[j++];
            auto& mine = entries[static_cast<size_t>(slot)].Partners;
            mine.insert(std::lower_bound(mine.begin(), mine.end(), other), other);
            auto& theirs = entries[static_cast<size_t>(other)].Partners;
            theirs.insert(std::lower_bound(theirs.begin(), theirs.end(), slot), slot);
            events.push_back({true, e.Owner, entries[static_cast<size_t>(other)].Owner});
        } else {
            ++i;
            ++j;
        }
    }
}

bool PhysicsWorld::InPlay(const Ref<Collider>& ref) const {
    Collider* c = ref.Get();
    // A disabled collider fails here too, since OnDisable removes it and sets its physics to null.
    if (!c || c->physics != this || c->DestroyRequested()) return false;
    // A destroyed node takes its subtree with it at the end of the frame.
    for (const Node* n = &c->GetNode(); n; n = n->Parent()) {
        if (n->DestroyRequested()) return false;
    }
    return true;
}

// Tells the receivers on A's node about B, then those on B's node about A. The state is tested
// again before each callback, because an earlier one may have removed either collider.
void PhysicsWorld::Deliver(const Event& event) {
    auto stillOn = [&] {
        if (!InPlay(event.A) || !InPlay(event.B)) return false;
        // An enter needs its pair to be still stored; an exit cannot be tested that way, as
        // FindPairs has already removed the pair.
        return !event.Enter || Paired(event.A->slot, event.B->slot);
    };
    for (int side = 0; side < 2; ++side) {
        if (!stillOn()) return;
        Collider& self = side == 0 ? *event.A : *event.B;
        const Ref<Collider>& other = side == 0 ? event.B : event.A;
        // Gather first: a receiver may add components to its node.
        Node& node = self.GetNode();
        std::vector<std::pair<Ref<Component>, TriggerReceiver*>> receivers;
        for (int i = 0; i < node.ComponentCount(); ++i) {
            Component* c = node.ComponentAt(i);
            if (auto* r = dynamic_cast<TriggerReceiver*>(c)) receivers.emplace_back(c, r);
        }
        for (auto& [component, receiver] : receivers) {
            if (!stillOn()) return;
            Component* c = component.Get();
            // The raw receiver pointer is used only after the Ref has shown that its component
            // still exists. A receiver that is gone or switched off is skipped, and the others
            // still hear the event.
            if (!c || !c->IsActiveAndEnabled() || c->DestroyRequested()) continue;
            if (event.Enter) {
                receiver->OnTriggerEnter(*other);
            } else {
                receiver->OnTriggerExit(*other);
            }
        }
    }
}

void PhysicsWorld::Step(float deltaTime) {
    (void)deltaTime;
    SyncTransforms();
    if (dirty.empty()) return;
    std::vector<int> slots;
    // The swap leaves dirty empty, so colliders marked by receivers during delivery wait for the
    // next step.
    slots.swap(dirty);
    // Slot order settles the order of the events, whatever the order in which the colliders moved.
    std::sort(slots.begin(), slots.end());
    std::vector<Event> events;
    for (int slot : slots) {
        Entry& e = entries[static_cast<size_t>(slot)];
        if (!e.Dirty) continue; // left, or listed twice
        e.Dirty = false;
        FindPairs(slot, events);
    }
    // Receivers may move, disable or destroy anything: each delivery checks the pair again.
    for (const Event& event : events) Deliver(event);
}

// ---- ray casts ----------------------------------------------------------------------------

bool PhysicsWorld::Accepts(const Entry& e, int layerMask, bool hitTriggers) const {
    // The layer is read from the node at each query while the trigger flag comes from the entry,
    // so a layer change needs no ShapeChanged.
    return e.Owner && (hitTriggers || !e.Trigger) && LayerInMask(e.OwnerNode->Layer(), layerMask);
}

namespace {
bool HitsTriggers(QueryTriggerInteraction rule) {
    switch (rule) {
    case QueryTriggerInteraction::Collide: return true;
    case QueryTriggerInteraction::Ignore: return false;
    case QueryTriggerInteraction::UseGlobal: break;
    }
    return Physics::QueriesHitTriggers();
}

bool NormalizeRay(Vec3 origin, Vec3& direction, float maxDistance) {
    // Written as a negation so that NaN fails too; a negative distance is a plain miss without a
    // log line.
    if (!(maxDistance >= 0)) return false;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) {
        Log::Error("Physics: a ray cast needs a finite origin");
        return false;
    }
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !std::isfinite(length)) {
        Log::Error("Physics: a ray cast needs a direction that is not zero");
        return false;
    }
    // Unit length makes the ray parameter a distance in world units: a direction of (0, 0, 5)
    // becomes (0, 0, 1).
    direction /= length;
    return true;
}

bool Nearer(const RaycastHit& a, const RaycastHit& b) {
    if (a.Distance != b.Distance) return a.Distance < b.Distance;
    return a.Collider->InstanceId() < b.Collider->InstanceId(); // ties: the older collider
}
} // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction rule, RaycastHit* hit) {
    if (hit) *hit = RaycastHit{};
    if (!NormalizeRay(origin, direction, maxDistance)) return false;
    SyncTransforms();
    bool hitTriggers = HitsTriggers(rule);
    RaycastHit best;
    float cutoff = maxDistance;
    // Each accepted hit lowers cutoff, so farther shapes fail the exact test: after a hit at 3,
    // one at 5 is refused. One at exactly 3 still passes, and Nearer picks the lower instance id.
    hash.Ray(origin, direction, maxDistance, cutoff, [&](int id) {
        const Entry& e = entries[static_cast<size_t>(id)];
        if (!Accepts(e, layerMask, hitTriggers)) return;
        RaycastHit h;
        if (!RayHitsShape(e.Shape, origin, direction, cutoff, h.Distance, h.Normal)) return;
        h.Collider = e.Owner;
        if (best.Collider && !Nearer(h, best)) return;
        h.Node = e.OwnerNode;
        h.Point = origin + direction * h.Distance;
        best = h;
        cutoff = h.Distance;
    });
    if (!best.Collider) return false;
    if (hit) *hit = best;
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction rule) {
    std::vector<RaycastHit> hits;
    if (!NormalizeRay(origin, direction, maxDistance)) return hits;
    SyncTransforms();
    bool hitTriggers = HitsTriggers(rule);
    // Unlike in Raycast, cutoff is never lowered, so hits behind the nearest are kept and sorted
    // afterwards.
    float cutoff = maxDistance;
    hash.Ray(origin, direction, maxDistance, cutoff, [&](int id) {
        const Entry& e = entries[static_cast<size_t>(id)];
        if (!Accepts(e, layerMask, hitTriggers)) return;
        RaycastHit h;
        if (!RayHitsShape(e.Shape, origin, direction, maxDistance, h.Distance, h.Normal)) return;
        h.Collider = e.Owner;
        h.Node = e.OwnerNode;
        h.Point = origin + direction * h.Distance;
        hits.push_back(h);
    });
    std::sort(hits.begin(), hits.end(), Nearer);
    return hits;
}

} // namespace engine
