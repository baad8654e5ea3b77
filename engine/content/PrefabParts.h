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

    // Resolves every reference read, then runs the after-resolve work; stops at the first error.
    void ResolveAll(const std::vector<Node*>& made);

private:
    struct Pending {
        std::string Path;
        std::function<void(Node*)> Assign;
        std::string Pointer;
    };

    std::string CurrentPointer() const;
    bool Find(std::string_view path, const std::vector<Node*>& made, Node*& node) const;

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
    void Error(std::string_view message) override;
    // The node's place in the subtree, depth first (copies only).
    size_t IndexOf(const Node& node) const { return indices.at(&node); }
    void ResolveNode(const std::string&, std::function<void(Node*)> assign) override { assign(nullptr); }
    std::optional<std::string> PathOf(const Node* node) const override;
    void Push(std::string_view step) override { steps.emplace_back(step); }
    void Pop() override { steps.pop_back(); }

    std::vector<const Node*> order; // the subtree depth first (copies only)

private:
    void Index(const Node& node);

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
