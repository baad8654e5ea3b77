#pragma once
// A scene node: name, tag, layer, activation, place in the tree, transform and components.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class World;

enum class Space { Self, World };

class Node : public Object {
public:
    ~Node() override;

    World& GetWorld() const { return *world; }

    // Identity
    const std::string& Name() const { return name; }
    void SetName(std::string value);
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    // Activation
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);

    // A root node so marked survives World::ClearScene.
    bool KeepAcrossScenes() const { return keepAcrossScenes; }
    void SetKeepAcrossScenes(bool value) { keepAcrossScenes = value; }

    // Tree
    Node* Parent() const { return parent; }
    // With worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Node* newParent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Node* Child(int index) const;
    std::vector<Node*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // A descendant by a path of child names: "TimeColock/Canvas/Time".
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node& ancestor) const;
    // Path from the root ("A/B/C"), for logs.
    std::string Path() const;

    // How many components a service tracks in this subtree, this node included (physics: its
    // registered colliders). It stays right when a node changes parent, so a service can pass
    // over a moved subtree that holds none of its components at the cost of one read.
    int TrackedInSubtree() const { return trackedInSubtree; }
    // Adds to the count of this node and of each of its ancestors.
    void AddTracked(int delta);

    // Components
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This node and its descendants, depth first; inactive nodes only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    int ComponentCount() const { return static_cast<int>(components.size()); }
    Component* ComponentAt(int index) const { return components[static_cast<size_t>(index)].get(); }

    // Transform, local
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 value) {
        localPosition = value;
        TransformChanged();
    }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat value);
    Vec3 LocalEulerAngles() const { return ToEuler(localRotation); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 value) {
        localScale = value;
        TransformChanged();
    }

    // Transform, world
    Vec3 Position() const;
    void SetPosition(Vec3 value);
    Quat Rotation() const;
    void SetRotation(Quat value);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }
    Vec3 LossyScale() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(Vec3 point) const;
    Vec3 InverseTransformPoint(Vec3 point) const;
    Vec3 TransformDirection(Vec3 direction) const;
    Vec3 Forward() const { return TransformDirection(engine::Forward); }
    Vec3 RightAxis() const { return TransformDirection(engine::Right); }
    Vec3 UpAxis() const { return TransformDirection(engine::Up); }

    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    // Turns the forward axis towards a world point.
    void LookAt(Vec3 worldPoint, Vec3 worldUp = engine::Up);

private:
    friend class World;
    Node(World& world, std::string name);

    void AttachComponent(std::unique_ptr<Component> component);
    void TransformChanged();
    void ForgetWorldMatrix();
    void CollectInChildren(bool includeInactive, const std::function<bool(Component&)>& visit) const;

    World* world;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = true;
    bool keepAcrossScenes = false;
    int trackedInSubtree = 0;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;

    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    // LocalToWorld, kept until this node or one above it moves. A node that knows its matrix
    // has parents that know theirs, so forgetting stops at a node that already forgot.
    mutable Mat4 worldMatrix{1};
    mutable bool worldKnown = false;
};

template <class T, class... Args>
T* Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* component = owned.get();
    AttachComponent(std::move(owned));
    return component;
}

template <class T>
T* Node::GetComponent() const {
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
    }
    return found;
}

template <class T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    CollectInChildren(includeInactive, [&](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Node::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(includeInactive, [&](Component& c) {
        if (auto* typed = dynamic_cast<T*>(&c)) found.push_back(typed);
        return true;
    });
    return found;
}

template <class T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent) {
        if (T* c = n->GetComponent<T>()) return c;
    }
    return nullptr;
}

} // namespace engine
