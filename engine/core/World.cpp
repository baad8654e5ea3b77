/*
 * Owns the node tree and drives its components through their callbacks. Attaching or activating
 * leads to RefreshComponent, which decides between Awake, OnEnable and OnDisable and keeps the
 * update list in line; inside a batch it queues the component until the outermost EndBatch. Step
 * advances the clock, runs services, updates and routines in a fixed order, and carries out queued
 * destruction last. Callbacks may change the lists being walked, which is why much of this code
 * works with indices, liveness tokens, holes and dead marks.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/StableSort.h"

namespace engine {

namespace {
World* current = nullptr;

// The id breaks ties, so components of equal order run in creation order: (0, 7), (0, 9), (5, 2).
template <class Key>
bool UpdateLess(const Key& a, const Key& b) {
    return a.Order != b.Order ? a.Order < b.Order : a.Id < b.Id;
}
} // namespace

// OwnerLife is checked before a resume, as the owner may be gone. WaitFrame and WaitStart hold the
// frame and game time at which the present wait began. Dead is only a mark; RunRoutines does the
// erasing.
struct World::RoutineEntry {
    RoutineHandle Id;
    Component* Owner;
    std::shared_ptr<bool> OwnerLife;
    Routine Body;
    std::uint64_t WaitFrame = 0;
    double WaitStart = 0;
    bool Dead = false;
};

// Worlds nest: the newest becomes current and remembers the one before it, which the destructor
// puts back.
World::World() : previous(current) { current = this; }

World::~World() {
    // From here on Destroy does nothing, so callbacks cannot queue objects that are about to be
    // freed anyway.
    tearingDown = true;
    for (Service* s : serviceOrder) s->Shutdown();
    // Roots go last-made first, each calling its components' OnDisable and OnDestroy.
    while (!roots.empty()) {
        Node& root = *roots.back();
        TearDownNode(root);
        // This is what frees the node and, through their owners, its descendants; TearDownNode
        // only makes the calls.
        roots.pop_back();
    }
    routines.clear();
    serviceOrder.clear();
    services.clear();
    if (current == this) current = previous;
}

World& World::Current() {
    assert(current && "no world exists");
    return *current;
}

World* World::CurrentOrNull() { return current; }

Node* World::CreateNode(std::string name, Node* parent) {
    // The constructor is private to Node and its friend World, so make_unique could not reach it.
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node* node = owned.get();
    node->parent = parent;
    // A new node has activeSelf true, so the parent alone decides.
    node->activeInHierarchy = parent ? parent->activeInHierarchy : true;
    (parent ? parent->children : roots).push_back(std::move(owned));
    IndexName(*node);
    TreeChanged();
    return node;
}

std::vector<Node*> World::Roots() const {
    std::vector<Node*> list;
    for (const auto& r : roots) list.push_back(r.get());
    return list;
}

Node* World::FindNode(std::string_view name) const {
    auto it = nameIndex.find(std::string(name));
    if (it == nameIndex.end()) return nullptr;
    // Names need not be unique: the first active node in indexing order wins.
    for (Node* n : it->second) {
        if (n->activeInHierarchy) return n;
    }
    return nullptr;
}

void World::IndexName(Node& node) { nameIndex[node.name].push_back(&node); }

// Needs the name the node was indexed under, so it has to run before the name changes.
void World::UnindexName(Node& node) {
    auto it = nameIndex.find(node.name);
    if (it == nameIndex.end()) return;
    // From the back: a level's many same-named nodes go newest first, so each removal is short.
    auto& bucket = it->second;
    auto found = std::find(bucket.rbegin(), bucket.rend(), &node);
    // A reverse iterator's base() is one past its element, so stepping once more first lands on
    // the element itself.
    if (found != bucket.rend()) bucket.erase(std::next(found).base());
    if (bucket.empty()) nameIndex.erase(it);
}

// ---- lifecycle ----------------------------------------------------------------------------

void World::BeginBatch() { ++batchDepth; }

void World::EndBatch() {
    if (--batchDepth > 0) return;
    // At depth 0 the refreshes below run their callbacks instead of queuing again.
    batchDepth = 0;
    while (!batchQueue.empty()) {
        std::vector<Component*> queue;
        // Swapped out first: a callback may run a batch of its own, whose EndBatch then drains
        // only what that batch queued.
        queue.swap(batchQueue);
        // Liveness tokens: a creation callback may destroy or deactivate what follows it.
        std::vector<std::pair<Component*, std::shared_ptr<bool>>> items;
        items.reserve(queue.size());
        for (Component* c : queue) items.emplace_back(c, c->LifeToken());
        StableSort(items, [](const auto& a, const auto& b) { return a.first->ExecutionOrder() < b.first->ExecutionOrder(); });
        for (auto& [c, life] : items) {
            if (!*life) continue;
            c->awakeQueued = false;
            // Awake and OnEnable run together for one component before the next has its turn: with
            // orders -10 and 0, the first is awake and enabled before the second wakes.
            RefreshComponent(*c);
        }
    }
}

void World::OnComponentAttached(Component& component) {
    TreeChanged();
    RefreshComponent(component);
}

void World::OnActivationChanged(Node& node) {
    // Recompute activity down the subtree, then bring each component in line with it.
    TreeChanged();
    std::vector<Node*> stack{&node};
    std::vector<Node*> changed;
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // A parent is popped before its children, so its value is already the new one here.
        bool active = n->activeSelf && (!n->parent || n->parent->activeInHierarchy);
        // If a node's activity is unchanged, nothing below it can change either, so the branch is
        // skipped. The starting node is handled regardless.
        if (active == n->activeInHierarchy && n != &node) continue;
        n->activeInHierarchy = active;
        changed.push_back(n);
        // Pushed in reverse so that the first child is popped first.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
    // Callbacks start only once the whole subtree is settled, so they see its final activity.
    for (Node* n : changed) {
        std::shared_ptr<bool> life = n->LifeToken();
        // The size is read again each time, as a callback may add components; the token ends the
        // loop if the node goes.
        for (size_t i = 0; i < n->components.size() && *life; ++i) RefreshComponent(*n->components[i]);
    }
}

// Compares what should hold with what has already been called. The flags awoken and enabledCalled
// make repeated calls harmless: Awake is not repeated, and OnEnable and OnDisable alternate.
void World::RefreshComponent(Component& c) {
    bool active = c.node->activeInHierarchy;
    // Looks at the node only: a disabled component on an active node still gets Awake, just not
    // OnEnable, while one on an inactive node waits for activation.
    if (active && !c.awoken) {
        if (batchDepth > 0) {
            if (!c.awakeQueued) {
                c.awakeQueued = true;
                batchQueue.push_back(&c);
            }
            return;
        }
        Awaken(c);
        if (!*c.LifeToken().get()) return;
        // Awake may have deactivated the node.
        active = c.node->activeInHierarchy;
    }
    bool shouldBeEnabled = active && c.enabled && c.awoken && !c.destroyRequested;
    if (shouldBeEnabled && !c.enabledCalled) {
        if (batchDepth > 0) {
            if (!c.awakeQueued) {
                c.awakeQueued = true;
                batchQueue.push_back(&c);
            }
            return;
        }
        // Flag and listing come before the callback, so an OnEnable that disables its own
        // component re-enters here and is properly undone.
        c.enabledCalled = true;
        AddToUpdates(c);
        c.OnEnable();
    } else if (!shouldBeEnabled && c.enabledCalled) {
        c.enabledCalled = false;
        RemoveFromUpdates(c);
        // Disabling just the component leaves its routines running; an inactive node stops them.
        if (!active) StopRoutines(c);
        c.OnDisable();
    }
}

void World::Awaken(Component& c) {
    c.awoken = true;
    c.Awake();
}

void World::AddToUpdates(Component& c) {
    if (c.updateListed || !c.WantsUpdate()) return;
    c.updateListed = true;
    // Goes to a waiting list because RunUpdates may be walking `updates` at this moment.
    pendingUpdates.push_back({c.ExecutionOrder(), c.InstanceId(), &c});
}

void World::RemoveFromUpdates(Component& c) {
    if (!c.updateListed) return;
    c.updateListed = false;
    auto pending = std::find_if(pendingUpdates.begin(), pendingUpdates.end(),
                                [&](const UpdateKey& k) { return k.Target == &c; });
    if (pending != pendingUpdates.end()) {
        pendingUpdates.erase(pending);
        return;
    }
    // The list is sorted by (order, id): find the entry by binary search and leave a hole.
    UpdateKey key{c.ExecutionOrder(), c.InstanceId(), &c};
    auto it = std::lower_bound(updates.begin(), updates.end(), key, UpdateLess<UpdateKey>);
    if (it != updates.end() && it->Target == &c) {
        // Order and id stay in the hole, so the list remains sorted for later searches and no
        // index shifts under RunUpdates.
        it->Target = nullptr;
        ++updateHoles;
    }
}

// ---- the frame ----------------------------------------------------------------------------

void World::Step(float deltaSeconds) {
    if (deltaSeconds < 0) deltaSeconds = 0;
    // With the default maximum, a 2 s stall counts as 1/3 s; at a TimeScale of 0.5, DeltaTime is
    // then 1/6 s.
    float clamped = std::min(deltaSeconds, clock.MaximumDeltaTime);
    clock.UnscaledDeltaTime = clamped;
    clock.DeltaTime = clamped * clock.TimeScale;
    clock.GameTime += clock.DeltaTime;
    clock.UnscaledTime += clamped;
    // Counted before the phases run, so callbacks in the first Step see frame 1.
    ++clock.FrameCount;

    RunServices(Phase::Input);
    RunUpdates();
    RunRoutines();
    RunServices(Phase::Tweens);
    RunServices(Phase::Animation);
    RunServices(Phase::Physics);
    RunServices(Phase::Late);
    RunDestroys();
}

void World::RunServices(Phase phase) {
    for (size_t i = 0; i < serviceOrder.size(); ++i) {
        Service* s = serviceOrder[i];
        if (s->StepPhase() == phase) s->Step(clock.DeltaTime);
    }
}

void World::RunUpdates() {
    if (!pendingUpdates.empty() || updateHoles > 0) {
        // Holes go before the merge, so `middle` marks the end of the old sorted part.
        std::erase_if(updates, [](const UpdateKey& k) { return k.Target == nullptr; });
        updateHoles = 0;
        auto less = UpdateLess<UpdateKey>;
        std::sort(pendingUpdates.begin(), pendingUpdates.end(), less);
        size_t middle = updates.size();
        updates.insert(updates.end(), pendingUpdates.begin(), pendingUpdates.end());
        // Both parts are sorted, so merging them costs less than sorting the whole list again.
        std::inplace_merge(updates.begin(), updates.begin() + static_cast<std::ptrdiff_t>(middle), updates.end(), less);
        pendingUpdates.clear();
    }
    // Entries that leave during the loop become holes; ones that join wait for the next frame.
    size_t count = updates.size();
    // A pass of its own, so every Start due this frame comes before the first Update.
    for (size_t i = 0; i < count; ++i) {
        Component* c = updates[i].Target;
        if (c && !c->started) {
            c->started = true;
            c->Start();
        }
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = updates[i].Target;
        if (c && c->started) c->Update();
    }
}

// ---- routines -----------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
    if (!owner.node->activeInHierarchy) {
        Log::Error("Routine not started: node \"" + owner.node->Path() + "\" is inactive");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.Id = nextRoutine++;
    e.Owner = &owner;
    e.OwnerLife = owner.LifeToken();
    e.Body = std::move(routine);
    // Listed before its first run, so a stop requested from inside the body finds the entry.
    routines.push_back(std::move(entry));
    RoutineHandle id = e.Id;
    // Runs at once up to its first yield. `e` stays put: entries are heap objects.
    bool yielded = e.Body.Resume();
    if (!yielded) e.Dead = true;
    // The wait counts from this frame, so the earliest resume is in the next one.
    e.WaitFrame = clock.FrameCount;
    e.WaitStart = clock.GameTime;
    return id;
}

void World::StopRoutine(RoutineHandle handle) {
    for (auto& e : routines) {
        // Marked, not erased: the call may come from the routine itself, whose frame must not be
        // destroyed while it runs.
        if (e->Id == handle) e->Dead = true;
    }
}

void World::StopRoutines(const Component& owner) {
    for (auto& e : routines) {
        if (e->Owner == &owner) e->Dead = true;
    }
}

int World::LiveRoutineCount() const {
    int count = 0;
    for (const auto& e : routines) count += e->Dead ? 0 : 1;
    return count;
}

void World::RunRoutines() {
    inRoutinePhase = true;
    // Routines started during this loop are appended; their wait began this frame, so they
    // are not resumed before the next one.
    for (size_t i = 0; i < routines.size(); ++i) {
        RoutineEntry* e = routines[i].get();
        if (e->Dead) continue;
        if (!*e->OwnerLife) {
            e->Dead = true;
            continue;
        }
        // Its wait began in this frame.
        if (clock.FrameCount <= e->WaitFrame) continue;
        const Wait& wait = e->Body.Current();
        bool ready = true;
        switch (wait.WaitKind) {
        case Wait::Kind::Frame: break;
        // Measured in game time, so a TimeScale of 0 holds the wait. The 1e-6 absorbs rounding: a
        // 0.5 s wait begun at 2.0 also ends at 2.4999995.
        case Wait::Kind::Seconds: ready = clock.GameTime - e->WaitStart + 1e-6 >= static_cast<double>(wait.Duration); break;
        case Wait::Kind::Custom: ready = !wait.Custom || !wait.Custom->KeepWaiting(); break;
        }
        if (!ready) continue;
        bool yielded = e->Body.Resume();
        e = routines[i].get();
        if (!yielded) e->Dead = true;
        e->WaitFrame = clock.FrameCount;
        // The next wait starts from now, not from when the last fell due: with 0.04 s frames, 0.1
        // s waits end at 0.12 and 0.24.
        e->WaitStart = clock.GameTime;
    }
    inRoutinePhase = false;
    std::erase_if(routines, [](const auto& e) { return e->Dead; });
}

// ---- destruction --------------------------------------------------------------------------

void World::Destroy(Object& object, float delay) {
    if (tearingDown) return;
    // A delayed request leaves the object unmarked, so it can still be enabled until it falls due.
    if (delay <= 0) object.destroyRequested = true;
    // The token lets RunDestroys pass over an object that went earlier, say along with its parent
    // or through a second request.
    destroys.push_back({&object, object.LifeToken(), clock.GameTime + std::max(0.0f, delay)});
}

void World::ClearScene() {
    for (const auto& root : roots) {
        // Only queues, so `roots` does not change during this walk.
        if (!root->keepAcrossScenes) Destroy(*root);
    }
}

void World::RunDestroys() {
    // Destroying may ask for more destruction (OnDestroy); those due now go in this frame too.
    for (size_t i = 0; i < destroys.size(); ++i) {
        // Copied, because OnDestroy may add requests and move the vector's storage.
        PendingDestroy d = destroys[i];
        if (!*d.Life || d.Due > clock.GameTime + 1e-6) continue;
        // Dropped before the callbacks run; the entry counts as handled and is erased below.
        destroys[i].Life = nullptr;
        DestroyNow(*d.Target);
    }
    std::erase_if(destroys, [](const PendingDestroy& d) { return !d.Life || !*d.Life; });
}

void World::DestroyNow(Object& object) {
    if (auto* node = dynamic_cast<Node*>(&object)) {
        DestroyNode(*node);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*component);
    }
}

void World::TearDownNode(Node& node) {
    // Children first, so a component's OnDestroy sees its parent still there.
    for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) TearDownNode(**it);
    for (auto& c : node.components) {
        c->destroyRequested = true;
        if (c->enabledCalled) {
            c->enabledCalled = false;
            RemoveFromUpdates(*c);
            c->OnDisable();
        }
    }
    // A second pass, so all components of the node have had OnDisable before the first OnDestroy.
    for (auto& c : node.components) {
        // Pairs with Awake: a component that was not woken gets no OnDestroy.
        if (c->awoken) c->OnDestroy();
        StopRoutines(*c);
    }
    UnindexName(node);
}

void World::DestroyNode(Node& node) {
    node.destroyRequested = true;
    TearDownNode(node);
    auto& list = node.parent ? node.parent->children : roots;
    // Looked up after the callbacks, which may have changed the list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &node; });
    if (it == list.end()) return;
    // Taken out of the tree before it is freed, so nothing that runs during destruction can reach
    // it through the list.
    std::unique_ptr<Node> owned = std::move(*it);
    list.erase(it);
    TreeChanged();
    owned.reset();
}

void World::DestroyComponent(Component& c) {
    Node& node = *c.node;
    c.destroyRequested = true;
    if (c.enabledCalled) {
        c.enabledCalled = false;
        RemoveFromUpdates(c);
        c.OnDisable();
    }
    if (c.awoken) c.OnDestroy();
    StopRoutines(c);
    // Searched only now, as OnDisable and OnDestroy may have added components and moved the
    // entries.
    auto it = std::find_if(node.components.begin(), node.components.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != node.components.end()) node.components.erase(it);
    TreeChanged();
}

// ---- transform watchers -------------------------------------------------------------------

int World::AddTransformWatcher(TransformWatcher watcher) {
    int id = nextTransformWatcher++;
    transformWatchers.emplace_back(id, std::move(watcher));
    return id;
}

void World::RemoveTransformWatcher(int id) {
    std::erase_if(transformWatchers, [id](const auto& w) { return w.first == id; });
}

// ---- quitting -----------------------------------------------------------------------------

void World::SendApplicationQuit() {
    // Gathered up front, inactive nodes included, because a quit callback may change the tree. The
    // tokens skip components that an earlier callback removed.
    std::vector<std::pair<Component*, std::shared_ptr<bool>>> all;
    for (const auto& root : roots) {
        for (Component* c : root->GetComponentsInChildren<Component>(true)) all.emplace_back(c, c->LifeToken());
    }
    for (auto& [c, life] : all) {
        if (*life) c->OnApplicationQuit();
    }
}

} // namespace engine
