/*
 * Keeps reusable nodes in first-in, first-out queues, one for each string key. Create takes from
 * the queue of its key before it instantiates anything, and Tag stamps a new copy with that key so
 * that Recycle can later find the queue it belongs to. The queues hold Ref handles rather than raw
 * pointers, so a node destroyed while it waits is noticed when it reaches the front.
 */
#include "frame/ObjectPool.h"

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "frame/PoolTag.h"
#include "frame/StaticState.h"
#include "frame/Task.h"
#include "frame/Utils.h"


namespace Frame {

namespace {
// A node asked to be destroyed goes at the end of the frame: it is no use to a new user.
bool Live(const engine::Ref<engine::Node>& node) { return node && !node->DestroyRequested(); }

// The pool's own line is the one a missing template gets (a broken file also has the loader's).
std::shared_ptr<engine::Prefab> LoadTemplate(const std::string& path) {
    std::string why;
    auto prefab = engine::Resources::TryLoad<engine::Prefab>(path, why);
    if (!prefab) engine::Log::Error("预设读取失败:" + path);
    return prefab;
}
} // namespace

// Gives null when the key has no queue, an empty one or a dead node in front; both Create
// overloads then build a new copy.
engine::Node* ObjectPool::TakeQueued(const std::string& key, engine::Node* parent) {
    auto it = pools.find(key);
    while (it != pools.end() && !it->second.empty()) {
        engine::Ref<engine::Node> head = it->second.front();
        // Popped before activation, so a Create call made by code that activation runs cannot be
        // handed the same node.
        it->second.pop_front();
        if (Live(head)) {
            head->SetParent(parent, true);
            head->SetActive(true);
            return head.Get();
        }
        // Destroyed while it waited: the whole queue for this key is forgotten.
        pools.erase(it);
        // The erase has invalidated the iterator, so the loop condition must not be tested again.
        break;
    }
    return nullptr;
}

engine::Node* ObjectPool::Tag(engine::Node* copy, const std::string& key) {
    if (!copy) return nullptr;
    PoolTag* tag = copy->GetComponent<PoolTag>();
    // A template may already carry a PoolTag; that one is reused and its path overwritten below.
    if (!tag) tag = copy->AddComponent<PoolTag>();
    tag->path = key;
    return copy;
}

engine::Node* ObjectPool::Create(const std::string& _path, engine::Node* _parent) {
    if (engine::Node* reused = TakeQueued(_path, _parent)) return reused;
    auto prefab = LoadTemplate(_path);
    if (!prefab) return nullptr;
    return Tag(prefab->Instantiate(_parent), _path);
}

engine::Node* ObjectPool::Create(const engine::Node* _prefab, engine::Node* _parent) {
    if (!_prefab) {
        engine::Log::Error("预设读取失败:");
        return nullptr;
    }
    // Templates with equal names share one queue, and so would a resource path spelled the same,
    // since both kinds of key live in one map.
    const std::string key = _prefab->Name();
    if (engine::Node* reused = TakeQueued(key, _parent)) return reused;
    return Tag(engine::Instantiate(*_prefab, _parent), key);
}

void ObjectPool::Recycle(engine::Node* _obj, engine::Node* parent) {
    if (!_obj) {
        engine::Log::Error("回收失败，对象为空！");
        return;
    }
    PoolTag* tag = _obj->GetComponent<PoolTag>();
    if (!tag) {
        engine::Log::Error("回收失败，标识丢失！");
        return;
    }
    if (parent) _obj->SetParent(parent, true);
    _obj->SetActive(false);
    // Joins at the back, so after a PoolInit of 3 the next Create returns the first copy made.
    pools[tag->path].emplace_back(_obj);
}

void ObjectPool::Recycle(engine::Node* _obj, float _delay) {
    engine::Ref<engine::Node> target(_obj);
    // The handle keeps a node destroyed during the delay from being queued, and the pool is looked
    // up again when the delay ends because ResetForTests may have replaced it. A null node does
    // nothing here and logs nothing.
    Task(Utils::Delay(_delay), "", true).Finished() += [target](bool) {
        if (Live(target)) ObjectPool::Instance().Recycle(target.Get(), nullptr);
    };
}

void ObjectPool::RecycleObjs(const std::vector<engine::Node*>& _objs) {
    for (engine::Node* node : _objs) Recycle(node, nullptr);
}

void ObjectPool::PoolInit(const std::string& _path, int _count, engine::Node* _parent) {
    if (_count <= 0) return;
    auto prefab = LoadTemplate(_path);
    if (!prefab) return;
    // Each copy is tagged first because Recycle refuses a node without a PoolTag.
    for (int i = 0; i < _count; ++i) Recycle(Tag(prefab->Instantiate(_parent), _path), nullptr);
}

void ObjectPool::Clear() { pools.clear(); }

int ObjectPool::QueuedCount(std::string_view key) const {
    auto it = pools.find(std::string(key));
    return it == pools.end() ? 0 : static_cast<int>(it->second.size());
}

} // namespace Frame
