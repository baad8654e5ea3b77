#pragma once
// A pool of scene nodes keyed by resource path (or, for a node template, its name). Queued
// nodes are inactive and owned by the pool; a node from Create belongs to its user until it
// is given back with Recycle. The pool does not check for a node given back twice.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "frame/Singleton.h"

namespace Frame {

// One pool for the process, made on first use (Singleton: Instance, ResetForTests).
class ObjectPool : public Singleton<ObjectPool> {
public:

    // Queues `_count` fresh inactive copies of the resource under `_parent`.
    void PoolInit(const std::string& _path, int _count, engine::Node* _parent);
    // An active node for the resource: a queued one moved under `_parent` (its world
    // placement kept), else a new copy; none (with one error line) if nothing loads.
    // A parent of none is the scene's root.
    engine::Node* Create(const std::string& _path, engine::Node* _parent);
    // The same with a node template given directly; the key is the template's name.
    engine::Node* Create(const engine::Node* _prefab, engine::Node* _parent);
    // Deactivates the node and queues it under its PoolTag, moving it under `parent` first
    // when one is given.
    void Recycle(engine::Node* _obj, engine::Node* parent = nullptr);
    // Gives the node back after `_delay` seconds of game time, if it still exists then.
    void Recycle(engine::Node* _obj, float _delay);
    void RecycleObjs(const std::vector<engine::Node*>& _objs);
    // Forgets every queue; the queued nodes stay where they are.
    void Clear();

    // Nodes waiting under a key (for tests and tools).
    int QueuedCount(std::string_view key) const;

private:
    engine::Node* TakeQueued(const std::string& key, engine::Node* parent);
    static engine::Node* Tag(engine::Node* copy, const std::string& key);

    std::unordered_map<std::string, std::deque<engine::Ref<engine::Node>>> pools;

};

} // namespace Frame
