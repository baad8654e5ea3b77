#pragma once
// The world: owns the scene's nodes, runs the frame and holds the per-world services.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace engine {

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that game code and the static facades talk to: the most recent one alive.
    static World& Current();
    static World* CurrentOrNull();

    // Nodes
    Node* CreateNode(std::string name, Node* parent = nullptr);
    int RootCount() const { return static_cast<int>(roots.size()); }
    Node* Root(int index) const { return roots[static_cast<size_t>(index)].get(); }
    std::vector<Node*> Roots() const;
    // An active node with this name anywhere in the scene (the earliest made); an index, not a scan.
    Node* FindNode(std::string_view name) const;
    // The first active and enabled component of a type, in scene order.
    template <class T>
    T* FindComponent() const;
    // Every component of a type on an active node, enabled or not, in scene order (depth
    // first, roots in order). Kept until a node or component is made, destroyed, moved in the
    // tree or (de)activated, so readers that run every frame walk no tree.
    template <class T>
    std::shared_ptr<const std::vector<T*>> ActiveComponents() const;

    // Deferred: the object goes at the end of the frame in which `delay` seconds have passed.
    void Destroy(Object& object, float delay = 0);
    // Destroys every root that is not kept across scenes (deferred as Destroy).
    void ClearScene();

    // Creation callbacks inside a batch wait until the outermost batch ends, then run in
    // execution order (then creation order). Instantiation and scene loading use it.
    void BeginBatch();
    void EndBatch();

    // The frame
    void Step(float deltaSeconds);
    Clock& GetClock() { return clock; }
    const Clock& GetClock() const { return clock; }

    // Routines (components start them through Component::StartRoutine)
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component& owner);
    int LiveRoutineCount() const;

    // Quitting
    void Quit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }
    // Calls OnApplicationQuit on every component; the host does this once before shutdown.
    void SendApplicationQuit();

    // Watchers hear of every change to a node's own transform or parent, not of the descendants
    // that move with it. Physics uses this so that colliders that stand still cost nothing.
    using TransformWatcher = std::function<void(Node&)>;
    int AddTransformWatcher(TransformWatcher watcher);
    void RemoveTransformWatcher(int id);

    // Services, made on first use.
    template <class T>
    T& GetService();
    template <class T>
    T* FindService() const;

private:
    friend class Node;
    friend class Component;
    struct RoutineEntry;
    struct PendingDestroy {
        Object* Target;
        std::shared_ptr<bool> Life;
        double Due;
    };
    struct UpdateKey {
        int Order;
        std::uint64_t Id;
        Component* Target;
    };

    // Lifecycle plumbing used by Node and Component.
    void OnComponentAttached(Component& component);
    void OnActivationChanged(Node& node);
    void RefreshComponent(Component& component);
    void Awaken(Component& component);
    void AddToUpdates(Component& component);
    void RemoveFromUpdates(Component& component);
    void IndexName(Node& node);
    void UnindexName(Node& node);
    void TreeChanged() { ++treeVersion; }
    void NotifyTransformChanged(Node& node) {
        for (auto& [id, watcher] : transformWatchers) watcher(node);
    }

    void RunUpdates();
    void RunRoutines();
    void RunServices(Phase phase);
    void RunDestroys();
    void DestroyNow(Object& object);
    void DestroyNode(Node& node);
    void DestroyComponent(Component& component);
    void TearDownNode(Node& node);

    Clock clock;
    std::vector<std::unique_ptr<Node>> roots;
    std::unordered_map<std::string, std::vector<Node*>> nameIndex;

    std::vector<UpdateKey> updates;
    std::vector<UpdateKey> pendingUpdates;
    int updateHoles = 0;

    int batchDepth = 0;
    std::vector<Component*> batchQueue;

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    RoutineHandle nextRoutine = 1;
    bool inRoutinePhase = false;

    std::vector<PendingDestroy> destroys;

    std::vector<std::pair<int, TransformWatcher>> transformWatchers;
    int nextTransformWatcher = 1;

    struct ComponentList {
        std::uint64_t Version = 0;
        std::shared_ptr<const void> List;
    };
    std::uint64_t treeVersion = 1;
    mutable std::unordered_map<std::type_index, ComponentList> componentLists;

    std::map<std::type_index, std::unique_ptr<Service>> services;
    std::vector<Service*> serviceOrder;

    bool quitRequested = false;
    bool tearingDown = false;
    World* previous = nullptr;
};

template <class T>
T* World::FindComponent() const {
    for (T* c : *ActiveComponents<T>()) {
        if (c->Enabled()) return c;
    }
    return nullptr;
}

template <class T>
std::shared_ptr<const std::vector<T*>> World::ActiveComponents() const {
    ComponentList& entry = componentLists[typeid(T)];
    if (!entry.List || entry.Version != treeVersion) {
        auto list = std::make_shared<std::vector<T*>>();
        for (const auto& root : roots) {
            if (!root->ActiveInHierarchy()) continue;
            for (T* c : root->template GetComponentsInChildren<T>(false)) list->push_back(c);
        }
        entry = {treeVersion, std::move(list)};
    }
    return std::static_pointer_cast<const std::vector<T*>>(entry.List);
}

template <class T>
T& World::GetService() {
    auto it = services.find(typeid(T));
    if (it != services.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>(*this);
    T& service = *owned;
    services.emplace(typeid(T), std::move(owned));
    serviceOrder.push_back(&service);
    return service;
}

template <class T>
T* World::FindService() const {
    auto it = services.find(typeid(T));
    return it == services.end() ? nullptr : static_cast<T*>(it->second.get());
}

} // namespace engine
