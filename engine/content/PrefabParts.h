#pragma once
// What the prefab's jobs share, inside engine/content only: reading (Prefab.cpp: JSON text to
// the compiled form), building (PrefabBuild.cpp: the compiled form to nodes), copying
// (PrefabCopy.cpp: a live subtree to a new one) and writing (PrefabWrite.cpp: a live subtree
// to JSON). Building and copying make their nodes and components the one same way (MakeNode,
// MakeComponent) and read fields through the one BuildContext.

#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"

namespace engine {

struct Prefab::Compiled {
    struct FieldEntry {
        const ComponentType::FieldInfo* Info;
        const Json* Value;
    };
    struct ComponentEntry {
        const ComponentType* Type;
        bool Enabled = true;
        std::vector<FieldEntry> Fields;
        std::string Pointer; // of the entry; a field's pointer adds its name
    };
    struct NodeEntry {
        std::string Name = "Node";
        std::string Tag = "Untagged";
        int Layer = 0;
        bool Active = true;
        Vec3 Position{0, 0, 0};
        Quat Rotation{1, 0, 0, 0};
        Vec3 Scale{1, 1, 1};
        int Parent = -1;
        std::vector<ComponentEntry> Components;
    };

    std::string File;
    Json Document; // field values point into it: never changed after compiling
    std::vector<NodeEntry> Nodes; // depth first, the root first
    std::unordered_map<std::string, int> Paths;
    bool CopyMode = false;
    std::vector<Ref<Node>> Externals;
};

namespace prefab {

using Compiled = Prefab::Compiled;

// A JSON pointer token: "~" and "/" are escaped.
inline std::string Escape(std::string_view step) {
    std::string out;
    out.reserve(step.size());
    for (char c : step) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Copies name their nodes by index ("#3") and keep outside references by slot ("#x0"), so
// duplicate sibling names cannot mislead them; content files use name paths.
constexpr std::string_view CopyNodePrefix = "#";
constexpr std::string_view CopyExternalPrefix = "#x";

inline bool ParseIndex(std::string_view text, size_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Logs the first error only: a content error is one line.
class ErrorSink {
public:
    explicit ErrorSink(const std::string& file) : file(file) {}
    void Report(const std::string& pointer, std::string_view message) {
        if (failed) return;
        failed = true;
        Log::Error(file + ": " + (pointer.empty() ? std::string("/") : pointer) + ": " + std::string(message));
    }
    bool Failed() const { return failed; }

private:
    const std::string& file;
    bool failed = false;
};

// A node's own members, as a prefab file or a live original gives them.
struct NodeShape {
    const std::string& Name;
    const std::string& Tag;
    int Layer = 0;
    bool Active = true;
    Vec3 Position;
    Quat Rotation;
    Vec3 Scale;
};

// The one way a prefab makes a node: created under `parent` (made inactive at once when the
// shape is), then its tag, layer and local transform. The caller holds the world's batch open.
Node* MakeNode(World& world, Node* parent, const NodeShape& shape);
// The one way it makes a component: added through its registered type, disabled when asked.
Component* MakeComponent(Node& node, const ComponentType& type, bool enabled);

// Reads fields into new components and resolves their node references once every node of
// the tree is made (PrefabBuild.cpp).
class BuildContext : public FieldContext {
public:
    BuildContext(const Compiled& prefab, ErrorSink& errors) : prefab(prefab), errors(errors) {}

    // The field in hand: its pointer is prefix + "/" + key, made only when needed.
    void Begin(const std::string& prefix, std::string_view key) {
        base = &prefix;
        field = key;
        steps.clear();
    }
    void Error(std::string_view message) override { errors.Report(CurrentPointer(), message); }
    void ResolveNode(const std::string& path, std::function<void(Node*)> assign) override {
        pending.push_back({path, std::move(assign), CurrentPointer()});
    }
    std::optional<std::string> PathOf(const Node*) const override { return std::nullopt; }
    void Push(std::string_view step) override { steps.push_back(Escape(step)); }
    void Pop() override { steps.pop_back(); }
    size_t ResolveCount() const override { return pending.size(); }
    void AfterResolve(std::function<void()> work) override { after.push_back(std::move(work)); }

    void ResolveAll(const std::vector<Node*>& made) {
        // Callbacks run with the pointer of the place the reference was written, so their
        // errors (a node without the wanted component) name it.
        for (Pending& p : pending) {
            if (errors.Failed()) return;
            base = &p.Pointer;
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

private:
    struct Pending {
        std::string Path;
        std::function<void(Node*)> Assign;
        std::string Pointer;
    };

    std::string CurrentPointer() const {
        std::string pointer = base ? *base : std::string();
        if (!field.empty()) pointer += "/" + Escape(field);
        for (const std::string& s : steps) pointer += "/" + s;
        return pointer;
    }

    bool Find(std::string_view path, const std::vector<Node*>& made, Node*& node) const {
        if (path.empty()) return true;
        if (prefab.CopyMode && path.starts_with(CopyNodePrefix)) {
            size_t index = 0;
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
        auto it = prefab.Paths.find(std::string(path));
        if (it == prefab.Paths.end()) return false;
        node = made[static_cast<size_t>(it->second)];
        return true;
    }

    const Compiled& prefab;
    ErrorSink& errors;
    const std::string* base = nullptr;
    std::string_view field;
    std::vector<std::string> steps;
    std::vector<Pending> pending;
    std::vector<std::function<void()>> after;
};

// Writes fields of live components: references as paths from the root, or (for copies) by
// index into the subtree and by slot for nodes outside it (PrefabWrite.cpp).
class WriteContext : public FieldContext {
public:
    WriteContext(const Node& root, std::vector<Ref<Node>>* externals) : root(root), externals(externals) {
        if (externals) Index(root);
    }

    void Begin(const Node& node, const std::string& type) {
        at = &node;
        typeName = &type;
        steps.clear();
    }
    void Error(std::string_view message) override {
        std::string pointer;
        for (const std::string& s : steps) pointer += "/" + s;
        Log::Error("Writing " + at->Path() + " (" + *typeName + ")" + pointer + ": " + std::string(message));
    }
    // The node's place in the subtree, depth first (copies only).
    size_t IndexOf(const Node& node) const { return indices.at(&node); }
    void ResolveNode(const std::string&, std::function<void(Node*)> assign) override { assign(nullptr); }
    std::optional<std::string> PathOf(const Node* node) const override {
        if (!node) return std::nullopt;
        if (externals) {
            auto it = indices.find(node);
            if (it != indices.end()) return std::string(CopyNodePrefix) + std::to_string(it->second);
            for (size_t i = 0; i < externals->size(); ++i) {
                if ((*externals)[i].Get() == node) return std::string(CopyExternalPrefix) + std::to_string(i);
            }
            externals->push_back(const_cast<Node*>(node));
            return std::string(CopyExternalPrefix) + std::to_string(externals->size() - 1);
        }
        if (node == &root) return std::string(".");
        std::string path = node->Name();
        for (const Node* n = node->Parent(); n; n = n->Parent()) {
            if (n == &root) return path;
            path = n->Name() + "/" + path;
        }
        return std::nullopt;
    }
    void Push(std::string_view step) override { steps.emplace_back(step); }
    void Pop() override { steps.pop_back(); }

private:
    void Index(const Node& node) {
        indices.emplace(&node, order.size());
        order.push_back(&node);
        for (int i = 0; i < node.ChildCount(); ++i) Index(*node.Child(i));
    }

public:
    std::vector<const Node*> order; // the subtree depth first (copies only)

private:

    const Node& root;
    std::vector<Ref<Node>>* externals;
    std::unordered_map<const Node*, size_t> indices;
    const Node* at = nullptr;
    const std::string* typeName = nullptr;
    std::vector<std::string> steps;
};

// The node and its subtree as prefab JSON.
Json WriteTree(const Node& node, WriteContext& ctx);

// Every field read once into a throwaway tree in a world of its own (PrefabBuild.cpp).
bool CheckBuilds(const Compiled& prefab);
// A tree that failed part way is taken away before its creation callbacks can run.
Node* DiscardOnError(World& world, Node* root, const ErrorSink& errors);

} // namespace prefab

} // namespace engine
