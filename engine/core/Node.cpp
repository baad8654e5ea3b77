/*
 * Implements the scene tree: a node owns its children and components, holds its transform relative
 * to its parent, and works out world values by going up the parent chain. The world owns the
 * parentless nodes, so sibling operations pick between the parent's list and the world's roots.
 * The transform setters here end in TransformChanged, which drops cached world matrices down the
 * subtree and notifies the world; LocalToWorld rebuilds them on demand. Changes of name, order,
 * activation and components are also reported to the world.
 */
#include "engine/core/Node.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

Node::Node(World& w, std::string n) : world(&w), name(std::move(n)) {}

Node::~Node() = default;

void Node::SetName(std::string value) {
    if (value == name) return;
    world->UnindexName(*this);
    name = std::move(value);
    world->IndexName(*this);
}

void Node::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    world->OnActivationChanged(*this);
}

Node* Node::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

std::vector<Node*> Node::Children() const {
    std::vector<Node*> list;
    list.reserve(children.size());
    for (const auto& c : children) list.push_back(c.get());
    return list;
}

int Node::SiblingIndex() const {
    const auto& list = parent ? parent->children : world->roots;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : world->roots;
    int current = SiblingIndex();
    if (current < 0) return;
    // The index is the final position, counted after removal: moving A to 2 in [A, B, C] leaves
    // [B, C] and then gives [B, C, A]. Values out of range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto owned = std::move(list[static_cast<size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(owned));
    world->TreeChanged();
}

void Node::SetAsLastSibling() { SetSiblingIndex(static_cast<int>((parent ? parent->children : world->roots).size()) - 1); }

void Node::SetParent(Node* newParent, bool worldPositionStays) {
    if (newParent == parent) return;
    for (Node* n = newParent; n; n = n->parent) {
        if (n == this) return; // would make a cycle
    }
    // World values are read before the move because they are computed through the old parent.
    Vec3 worldPosition = Position();
    Quat worldRotation = Rotation();
    Vec3 worldScale = LossyScale();

    auto& from = parent ? parent->children : world->roots;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    std::unique_ptr<Node> owned = std::move(*it);
    from.erase(it);
    // The subtree's tracked count is taken off the old ancestors and added to the new ones; the
    // node's own count stays, since its subtree moves whole.
    const int tracked = trackedInSubtree;
    if (parent && tracked) parent->AddTracked(-tracked);
    parent = newParent;
    if (parent && tracked) parent->AddTracked(tracked);
    auto& to = parent ? parent->children : world->roots;
    to.push_back(std::move(owned));

    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3. A zero parent axis can't be
        // divided out, so the world value is kept as the local one.
        auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
        localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                      divide(worldScale.z, parentScale.z)};
    }
    TransformChanged();
    world->OnActivationChanged(*this);
}

void Node::AddTracked(int delta) {
    for (Node* n = this; n; n = n->parent) n->trackedInSubtree += delta;
}

// Goes down one level per slash-separated part, matching direct children by exact name. It follows
// the first match and doesn't go back to try a later sibling of the same name. An empty path
// yields null, not this node.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : current->children) {
            if (c->name == part) {
                next = c.get();
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(current == this ? nullptr : current);
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = parent; n; n = n->parent) {
        if (n == &ancestor) return true;
    }
    return false;
}

std::string Node::Path() const {
    std::string path = name;
    for (const Node* n = parent; n; n = n->parent) path = n->name + "/" + path;
    return path;
}

void Node::AttachComponent(std::unique_ptr<Component> component) {
    component->node = this;
    Component& c = *component;
    components.push_back(std::move(component));
    world->OnComponentAttached(c);
}

void Node::CollectInChildren(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    // Depth first, this node first; stops when visit returns false.
    std::vector<const Node*> stack{this};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (!includeInactive && !n->activeInHierarchy) continue;
        for (const auto& c : n->components) {
            if (!visit(*c)) return;
        }
        // Pushed in reverse so that the first child is popped first. An inactive node skipped
        // above never pushes its children, so its whole subtree is left out.
        for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) stack.push_back(it->get());
    }
}

void Node::SetLocalRotation(Quat value) {
    localRotation = glm::normalize(value);
    TransformChanged();
}

void Node::TransformChanged() {
    ForgetWorldMatrix();
    world->NotifyTransformChanged(*this);
}

void Node::ForgetWorldMatrix() {
    // Building a node's matrix first builds its parent's, so when this one is unknown none below
    // it is known either, and the walk can stop.
    if (!worldKnown) return;
    worldKnown = false;
    for (const auto& child : children) child->ForgetWorldMatrix();
}

Mat4 Node::LocalMatrix() const {
    // Scaling the rotation's columns makes points take the scale first, then the rotation, then
    // the translation in the last column.
    Mat4 m = glm::mat4_cast(localRotation);
    m[0] *= localScale.x;
    m[1] *= localScale.y;
    m[2] *= localScale.z;
    m[3] = Vec4(localPosition, 1);
    return m;
}

Mat4 Node::LocalToWorld() const {
    if (!worldKnown) {
        worldMatrix = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
        worldKnown = true;
    }
    return worldMatrix;
}

Mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Node::Position() const { return parent ? Vec3(parent->LocalToWorld() * Vec4(localPosition, 1)) : localPosition; }

void Node::SetPosition(Vec3 value) {
    localPosition = parent ? Vec3(parent->WorldToLocal() * Vec4(value, 1)) : value;
    TransformChanged();
}

Quat Node::Rotation() const { return parent ? glm::normalize(parent->Rotation() * localRotation) : localRotation; }

void Node::SetRotation(Quat value) {
    // World rotation is parent times local, so the parent's inverse on the left leaves the local
    // part.
    localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * value : value);
    TransformChanged();
}

Vec3 Node::LossyScale() const { return parent ? parent->LossyScale() * localScale : localScale; }

Vec3 Node::TransformPoint(Vec3 point) const { return Vec3(LocalToWorld() * Vec4(point, 1)); }

Vec3 Node::InverseTransformPoint(Vec3 point) const { return Vec3(WorldToLocal() * Vec4(point, 1)); }

Vec3 Node::TransformDirection(Vec3 direction) const { return Rotation() * direction; }

void Node::Translate(Vec3 delta, Space relativeTo) {
    // Self turns the delta by the node's rotation but ignores its scale, so a delta of length 2
    // moves 2 world units.
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Node::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat turn = FromEuler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the node's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Node::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 direction = worldPoint - Position();
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(LookRotation(direction, worldUp));
}

} // namespace engine
