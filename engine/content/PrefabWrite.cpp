/*
 * Turns a live node and its subtree into prefab JSON. WritePrefab makes a WriteContext without an
 * externals list and hands it to WriteTree, which recurses depth first and calls Begin before a
 * component's fields are written, so that an error can name the node and type. Given an externals
 * list, the context names nodes by index or slot instead of by path. It then indexes the subtree
 * once, at construction, so the tree must keep its shape while the context is in use.
 */
#include "engine/content/Prefab.h"

#include "engine/content/PrefabParts.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

// Writing: a live subtree back to prefab JSON.

namespace engine {

namespace prefab {

void WriteContext::Error(std::string_view message) {
    std::string pointer;
    for (const std::string& s : steps) pointer += "/" + s;
    Log::Error("Writing " + at->Path() + " (" + *typeName + ")" + pointer + ": " + std::string(message));
}

std::optional<std::string> WriteContext::PathOf(const Node* node) const {
    if (!node) return std::nullopt;
    if (externals) {
        auto it = indices.find(node);
        if (it != indices.end()) return std::string(CopyNodePrefix) + std::to_string(it->second);
        // An outside node seen before keeps its slot, so repeated references agree; the second
        // distinct one becomes "#x1".
        for (size_t i = 0; i < externals->size(); ++i) {
            if ((*externals)[i].Get() == node) return std::string(CopyExternalPrefix) + std::to_string(i);
        }
        externals->push_back(const_cast<Node*>(node));
        return std::string(CopyExternalPrefix) + std::to_string(externals->size() - 1);
    }
    // The root's own name is never part of a path: from root R, the node R/A/B is written as "A/B"
    // and R itself as ".".
    if (node == &root) return std::string(".");
    std::string path = node->Name();
    for (const Node* n = node->Parent(); n; n = n->Parent()) {
        if (n == &root) return path;
        path = n->Name() + "/" + path;
    }
    // The climb passed the topmost parent without meeting the root, so the node lies outside the
    // subtree and has no path.
    return std::nullopt;
}

void WriteContext::Index(const Node& node) {
    // Numbered before its children, so that a node's index is also its position in `order`.
    indices.emplace(&node, order.size());
    order.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) Index(*node.Child(i));
}

Json WriteTree(const Node& node, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = node.Name();
    if (node.Tag() != "Untagged") j["tag"] = node.Tag();
    if (node.Layer() != 0) {
        // A layer without a name is written as its number.
        std::string layerName = Layers::LayerToName(node.Layer());
        j["layer"] = layerName.empty() ? Json(node.Layer()) : Json(layerName);
    }
    if (!node.ActiveSelf()) j["active"] = false;
    j["position"] = FieldCodec<Vec3>::Write(node.LocalPosition(), ctx);
    j["rotation"] = FieldCodec<Quat>::Write(node.LocalRotation(), ctx);
    j["scale"] = FieldCodec<Vec3>::Write(node.LocalScale(), ctx);
    Json components = Json::array();
    for (int i = 0; i < node.ComponentCount(); ++i) {
        const Component& c = *node.ComponentAt(i);
        if (c.DestroyRequested()) continue;
        const ComponentType* type = ComponentRegistry::Find(c);
        if (!type) {
            Log::Error("Node \"" + node.Path() + "\": component " + c.TypeName() + " is not registered and is left out");
            continue;
        }
        Json entry = Json::object();
        entry["type"] = type->Name;
        if (!c.Enabled()) entry["enabled"] = false;
        ctx.Begin(node, type->Name);
        for (const auto& field : type->Fields) entry[field.Name] = field.Write(c, ctx);
        components.push_back(std::move(entry));
    }
    if (!components.empty()) j["components"] = std::move(components);
    Json children = Json::array();
    for (int i = 0; i < node.ChildCount(); ++i) children.push_back(WriteTree(*node.Child(i), ctx));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

} // namespace prefab

Json WritePrefab(const Node& node) {
    prefab::WriteContext ctx(node, nullptr);
    return prefab::WriteTree(node, ctx);
}

} // namespace engine
