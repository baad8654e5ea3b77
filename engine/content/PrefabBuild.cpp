/*
 * Makes live nodes from the compiled list in one pass, then resolves references in a second, since
 * a field may point to a node that comes later. Callers hold a world batch open around both
 * passes, so a failed tree can be deactivated and destroyed before the batch ends. The same build
 * serves real instances and the load-time check.
 */
#include "engine/content/Prefab.h"

#include "engine/content/PrefabParts.h"
#include "engine/core/Log.h"

// Building: the compiled form into nodes, components and fields, then the references.

namespace engine {

namespace prefab {

Node* MakeNode(World& world, Node* parent, const NodeShape& shape) {
    Node* node = world.CreateNode(shape.Name, parent);
    if (!shape.Active) node->SetActive(false);
    node->SetTag(shape.Tag);
    node->SetLayer(shape.Layer);
    node->SetLocalPosition(shape.Position);
    node->SetLocalRotation(shape.Rotation);
    node->SetLocalScale(shape.Scale);
    return node;
}

// The type must have an Add function; callers check this beforehand.
Component* MakeComponent(Node& node, const ComponentType& type, bool enabled) {
    Component* component = type.Add(node);
    if (!enabled) component->SetEnabled(false);
    return component;
}

// Needs the full node list, in index order. The work in `after` starts once the pending references
// are assigned, so it can rely on them; an error stops either loop.
void BuildContext::ResolveAll(const std::vector<Node*>& made) {
    // Callbacks run with the pointer of the place the reference was written, so their
    // errors (a node without the wanted component) name it.
    for (Pending& p : pending) {
        if (errors.Failed()) return;
        base = &p.Pointer;
        // Cleared so that CurrentPointer returns the stored pointer alone, without parts left from
        // the last field read.
        field = {};
        steps.clear();
        Node* node = nullptr;
        if (!Find(p.Path, made, node)) {
            Error("no node \"" + p.Path + "\" in the prefab");
            return;
        }
        p.Assign(node);
    }
    for (auto& work : after) {
        if (errors.Failed()) return;
        work();
    }
}

// Joins base, field and steps: "/components/0", "targets" and "2" give "/components/0/targets/2".
// Only the field name is escaped here.
std::string BuildContext::CurrentPointer() const {
    std::string pointer = base ? *base : std::string();
    if (!field.empty()) pointer += "/" + Escape(field);
    for (const std::string& s : steps) pointer += "/" + s;
    return pointer;
}

// An empty path is a valid null reference: it succeeds and leaves node untouched. False means the
// path names nothing.
bool BuildContext::Find(std::string_view path, const std::vector<Node*>& made, Node*& node) const {
    if (path.empty()) return true;
    if (prefab.CopyMode && path.starts_with(CopyNodePrefix)) {
        size_t index = 0;
        // Tried before the plain index form. An external index leads to a node outside the copied
        // subtree, a plain one to the copy made at that position.
        if (path.starts_with(CopyExternalPrefix) && ParseIndex(path.substr(CopyExternalPrefix.size()), index) &&
            index < prefab.Externals.size()) {
            node = prefab.Externals[index].Get();
            return true;
        }
        if (ParseIndex(path.substr(CopyNodePrefix.size()), index) && index < made.size()) {
            node = made[index];
            return true;
        }
        return false;
    }
    while (path.starts_with("./")) path.remove_prefix(2);
    // With leading "./" removed, "./Wheel/Rim" and "Wheel/Rim" find the same node. The stored
    // index fits `made` because nodes are built in compiled order.
    auto it = prefab.Paths.find(std::string(path));
    if (it == prefab.Paths.end()) return false;
    node = made[static_cast<size_t>(it->second)];
    return true;
}

// Must run while the batch is still open. Passes the root through when there was no error.
Node* DiscardOnError(World& world, Node* root, const ErrorSink& errors) {
    if (!errors.Failed() || !root) return root;
    // Deactivated first, so none of its creation callbacks run when the batch ends.
    root->SetActive(false);
    world.Destroy(*root);
    return nullptr;
}

namespace {

// Builds the tree under `parent`; the caller holds the world's batch open.
Node* Build(const Compiled& prefab, World& world, Node* parent, ErrorSink& errors) {
    BuildContext ctx(prefab, errors);
    std::vector<Node*> made;
    made.reserve(prefab.Nodes.size());
    for (const Compiled::NodeEntry& e : prefab.Nodes) {
        // A parent's index is lower than its child's, so it is already in `made`.
        Node* under = e.Parent < 0 ? parent : made[static_cast<size_t>(e.Parent)];
        Node* node = MakeNode(world, under, {e.Name, e.Tag, e.Layer, e.Active, e.Position, e.Rotation, e.Scale});
        made.push_back(node);
        for (const Compiled::ComponentEntry& c : e.Components) {
            Component* component = MakeComponent(*node, *c.Type, c.Enabled);
            for (const Compiled::FieldEntry& f : c.Fields) {
                ctx.Begin(c.Pointer, f.Info->Name);
                f.Info->Read(*component, *f.Value, ctx);
                // The partial tree is returned so that the caller can discard it from its root.
                if (errors.Failed()) return made.front();
            }
        }
    }
    ctx.ResolveAll(made);
    return made.empty() ? nullptr : made.front();
}

} // namespace

// What fails here would fail in every instantiation; inactive, so no creation callback runs.
bool CheckBuilds(const Compiled& prefab) {
    // The result of Build is not needed: what it made goes away with this local world, and only
    // the error state counts.
    World scratch;
    Node* holder = scratch.CreateNode("PrefabCheck");
    holder->SetActive(false);
    ErrorSink errors(prefab.File);
    scratch.BeginBatch();
    Build(prefab, scratch, holder, errors);
    scratch.EndBatch();
    return !errors.Failed();
}

} // namespace prefab

Node* Prefab::Instantiate(Node* parent) const {
    if (parent) return Instantiate(parent->GetWorld(), parent);
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("Cannot instantiate \"" + Path() + "\": no world");
        return nullptr;
    }
    return Instantiate(*world, nullptr);
}

Node* Prefab::Instantiate(World& world, Node* parent) const {
    prefab::ErrorSink errors(compiled->File);
    world.BeginBatch();
    // Build runs while the arguments are evaluated, and errors is passed by reference, so
    // DiscardOnError sees what Build reported.
    Node* root = prefab::DiscardOnError(world, prefab::Build(*compiled, world, parent, errors), errors);
    world.EndBatch();
    return root;
}

bool LoadScene(World& world, std::string_view path) {
    // Loaded before the old scene is touched, so a prefab that fails to load leaves the world as
    // it was.
    auto prefab = Resources::Load<Prefab>(path);
    if (!prefab) return false;
    for (Node* root : world.Roots()) {
        if (!root->KeepAcrossScenes()) root->SetActive(false);
    }
    world.ClearScene();
    return prefab->Instantiate(world, nullptr) != nullptr;
}

} // namespace engine
