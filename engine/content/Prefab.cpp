#include "engine/content/Prefab.h"

#include <charconv>
#include <exception>
#include <unordered_map>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// A JSON pointer token: "~" and "/" are escaped.
std::string Escape(std::string_view step) {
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

bool ParseIndex(std::string_view text, size_t& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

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

namespace {

using Compiled = Prefab::Compiled;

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

// ---- compiling: the JSON tree into a list of nodes to make -----------------------------------

class Compiler {
public:
    static constexpr int MaxDepth = 200;

    Compiler(Compiled& out, ErrorSink& errors) : out(out), errors(errors) {}

    void Run() {
        out.Paths["."] = 0;
        Node(out.Document, "", -1, "");
    }

private:
    bool ReadVec3(const Json& j, const std::string& pointer, Vec3& v) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            errors.Report(pointer, "expected an array of 3 numbers");
            return false;
        }
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    void Node(const Json& j, const std::string& pointer, int parent, const std::string& parentPath, int depth = 0) {
        if (errors.Failed()) return;
        // Far deeper than any scene; a file nested without end must fail, not overflow the stack.
        if (depth > MaxDepth) {
            errors.Report(pointer, "nodes nested more than " + std::to_string(MaxDepth) + " deep");
            return;
        }
        if (!j.is_object()) {
            errors.Report(pointer, "expected a node object");
            return;
        }
        int index = static_cast<int>(out.Nodes.size());
        out.Nodes.emplace_back();
        out.Nodes.back().Parent = parent;
        const Json* children = nullptr;
        const Json* components = nullptr;
        std::string componentsPointer, childrenPointer;
        for (auto it = j.begin(); it != j.end() && !errors.Failed(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            std::string at = pointer + "/" + Escape(key);
            Compiled::NodeEntry& e = out.Nodes[static_cast<size_t>(index)];
            if (key == "name") {
                if (!value.is_string()) errors.Report(at, "expected a text");
                else e.Name = value.get<std::string>();
            } else if (key == "tag") {
                if (!value.is_string()) errors.Report(at, "expected a text");
                else e.Tag = value.get<std::string>();
            } else if (key == "layer") {
                Layer(value, at, e.Layer);
            } else if (key == "active") {
                if (!value.is_boolean()) errors.Report(at, "expected true or false");
                else e.Active = value.get<bool>();
            } else if (key == "position") {
                ReadVec3(value, at, e.Position);
            } else if (key == "rotation") {
                Vec3 euler;
                if (ReadVec3(value, at, euler)) e.Rotation = FromEuler(euler);
            } else if (key == "scale") {
                ReadVec3(value, at, e.Scale);
            } else if (key == "components") {
                if (!value.is_array()) errors.Report(at, "expected an array of components");
                components = &value;
                componentsPointer = at;
            } else if (key == "children") {
                if (!value.is_array()) errors.Report(at, "expected an array of nodes");
                children = &value;
                childrenPointer = at;
            } else {
                errors.Report(at, "unknown node member \"" + key + "\"");
            }
        }
        if (errors.Failed()) return;

        std::string path;
        if (parent >= 0) {
            path = parentPath.empty() ? out.Nodes[static_cast<size_t>(index)].Name
                                      : parentPath + "/" + out.Nodes[static_cast<size_t>(index)].Name;
            out.Paths.emplace(path, index); // the first of equal names wins, as Node::Find
        }
        if (components) {
            for (size_t i = 0; i < components->size() && !errors.Failed(); ++i) {
                Component((*components)[i], componentsPointer + "/" + std::to_string(i), index);
            }
        }
        if (children) {
            for (size_t i = 0; i < children->size() && !errors.Failed(); ++i) {
                Node((*children)[i], childrenPointer + "/" + std::to_string(i), index, path, depth + 1);
            }
        }
    }

    void Layer(const Json& value, const std::string& at, int& layer) {
        if (value.is_number_integer()) {
            auto raw = value.get<long long>();
            if (raw < 0 || raw >= Layers::Count) {
                errors.Report(at, "layer index out of range 0.." + std::to_string(Layers::Count - 1));
                return;
            }
            layer = static_cast<int>(raw);
        } else if (value.is_string()) {
            int found = Layers::NameToLayer(value.get<std::string>());
            if (found < 0) {
                errors.Report(at, "unknown layer \"" + value.get<std::string>() + "\"");
                return;
            }
            layer = found;
        } else {
            errors.Report(at, "expected a layer name or index");
        }
    }

    void Component(const Json& j, const std::string& pointer, int node) {
        if (!j.is_object()) {
            errors.Report(pointer, "expected a component object");
            return;
        }
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) {
            errors.Report(pointer, "a component needs a text member \"type\"");
            return;
        }
        const ComponentType* registered = ComponentRegistry::Find(type->get<std::string>());
        if (!registered) {
            errors.Report(pointer + "/type", "unknown component \"" + type->get<std::string>() + "\"");
            return;
        }
        if (!registered->Add) {
            errors.Report(pointer + "/type", "component \"" + registered->Name + "\" cannot be made from content");
            return;
        }
        Compiled::ComponentEntry entry{registered, true, {}, pointer};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it->is_boolean()) {
                    errors.Report(pointer + "/enabled", "expected true or false");
                    return;
                }
                entry.Enabled = it->get<bool>();
                continue;
            }
            const ComponentType::FieldInfo* field = registered->FindField(key);
            if (!field) {
                errors.Report(pointer + "/" + Escape(key), "unknown field \"" + key + "\" of " + registered->Name);
                return;
            }
            entry.Fields.push_back({field, &it.value()});
        }
        out.Nodes[static_cast<size_t>(node)].Components.push_back(std::move(entry));
    }

    Compiled& out;
    ErrorSink& errors;
};

// ---- building: nodes, components, fields, then references ------------------------------------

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

// Builds the tree under `parent`; the caller holds the world's batch open.
Node* Build(const Compiled& prefab, World& world, Node* parent, ErrorSink& errors) {
    BuildContext ctx(prefab, errors);
    std::vector<Node*> made;
    made.reserve(prefab.Nodes.size());
    for (const Compiled::NodeEntry& e : prefab.Nodes) {
        Node* under = e.Parent < 0 ? parent : made[static_cast<size_t>(e.Parent)];
        Node* node = world.CreateNode(e.Name, under);
        made.push_back(node);
        if (!e.Active) node->SetActive(false);
        node->SetTag(e.Tag);
        node->SetLayer(e.Layer);
        node->SetLocalPosition(e.Position);
        node->SetLocalRotation(e.Rotation);
        node->SetLocalScale(e.Scale);
        for (const Compiled::ComponentEntry& c : e.Components) {
            Component* component = c.Type->Add(*node);
            if (!c.Enabled) component->SetEnabled(false);
            for (const Compiled::FieldEntry& f : c.Fields) {
                ctx.Begin(c.Pointer, f.Info->Name);
                f.Info->Read(*component, *f.Value, ctx);
                if (errors.Failed()) return made.front();
            }
        }
    }
    ctx.ResolveAll(made);
    return made.empty() ? nullptr : made.front();
}

Node* InstantiateCompiled(const Compiled& prefab, World& world, Node* parent) {
    ErrorSink errors(prefab.File);
    world.BeginBatch();
    Node* root = Build(prefab, world, parent, errors);
    if (errors.Failed() && root) {
        // Deactivated first, so none of its creation callbacks run when the batch ends.
        root->SetActive(false);
        world.Destroy(*root);
        root = nullptr;
    }
    world.EndBatch();
    return root;
}

std::unique_ptr<Compiled> Compile(std::unique_ptr<Compiled> prefab) {
    ErrorSink errors(prefab->File);
    Compiler(*prefab, errors).Run();
    if (errors.Failed()) return nullptr;
    return prefab;
}

// Every field read once into a throwaway tree in a world of its own, inactive so that no
// creation callback runs: what fails here would fail in every instantiation.
bool Check(const Compiled& prefab) {
    World scratch;
    Node* holder = scratch.CreateNode("PrefabCheck");
    holder->SetActive(false);
    ErrorSink errors(prefab.File);
    scratch.BeginBatch();
    Build(prefab, scratch, holder, errors);
    scratch.EndBatch();
    return !errors.Failed();
}

// ---- writing: a live subtree back to prefab JSON ---------------------------------------------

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

Json WriteTree(const Node& node, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = node.Name();
    if (node.Tag() != "Untagged") j["tag"] = node.Tag();
    if (node.Layer() != 0) {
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

} // namespace

Prefab::Prefab(std::unique_ptr<Compiled> c) : compiled(std::move(c)) {}
Prefab::~Prefab() = default;

int Prefab::NodeCount() const { return static_cast<int>(compiled->Nodes.size()); }

Node* Prefab::Instantiate(Node* parent) const {
    if (parent) return Instantiate(parent->GetWorld(), parent);
    World* world = World::CurrentOrNull();
    if (!world) {
        Log::Error("Cannot instantiate \"" + Path() + "\": no world");
        return nullptr;
    }
    return Instantiate(*world, nullptr);
}

Node* Prefab::Instantiate(World& world, Node* parent) const { return InstantiateCompiled(*compiled, world, parent); }

std::shared_ptr<Prefab> Prefab::Parse(std::string_view text, const std::string& file) {
    auto prefab = std::make_unique<Compiled>();
    prefab->File = file;
    auto document = json::Read(text, file);
    if (!document) return nullptr;
    prefab->Document = std::move(*document);
    try {
        prefab = Compile(std::move(prefab));
        if (!prefab) return nullptr;
        if (prefab->Document.is_object() && !prefab->Document.contains("name")) {
            // An unnamed root takes the file's name: "Prefabs/Coin.prefab.json" makes "Coin".
            std::string stem = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
            prefab->Nodes.front().Name = stem.substr(0, stem.find('.'));
        }
        if (!Check(*prefab)) return nullptr;
    } catch (const std::exception& e) {
        // A step the field checks missed is still one line about the file, never an escape.
        Log::Error(file + ": " + json::ErrorText(e));
        return nullptr;
    }
    return std::make_shared<Prefab>(std::move(prefab));
}

std::shared_ptr<Resource> Prefab::Load(const LoadRequest& request) {
    // Errors name the file as the content knows it: "Prefabs/Demo.prefab.json".
    std::string file = request.Path;
    size_t slash = file.rfind('/');
    file = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + request.File.filename().string();
    return Parse(request.Bytes, file);
}

Node* Instantiate(const Node& original, Node* parent) {
    // Field by field through the registry: each value is written to JSON and read back into
    // the copy; references into the subtree are written as "#index" and land in the copy.
    Compiled shell;
    shell.File = "copy of \"" + original.Path() + "\"";
    shell.CopyMode = true;
    WriteContext writer(original, &shell.Externals);
    ErrorSink errors(shell.File);
    BuildContext reader(shell, errors);
    World& world = parent ? parent->GetWorld() : original.GetWorld();

    world.BeginBatch();
    std::vector<Node*> made;
    made.reserve(writer.order.size());
    for (const Node* source : writer.order) {
        Node* under = source == &original ? parent : made[writer.IndexOf(*source->Parent())];
        Node* node = world.CreateNode(source->Name(), under);
        made.push_back(node);
        if (!source->ActiveSelf()) node->SetActive(false);
        node->SetTag(source->Tag());
        node->SetLayer(source->Layer());
        node->SetLocalPosition(source->LocalPosition());
        node->SetLocalRotation(source->LocalRotation());
        node->SetLocalScale(source->LocalScale());
        for (int i = 0; i < source->ComponentCount() && !errors.Failed(); ++i) {
            const Component& c = *source->ComponentAt(i);
            if (c.DestroyRequested()) continue;
            const ComponentType* type = ComponentRegistry::Find(c);
            if (!type || !type->Add) {
                Log::Error("Node \"" + source->Path() + "\": component " + c.TypeName() +
                           " is not registered for content and is left out of the copy");
                continue;
            }
            Component* copy = type->Add(*node);
            if (!c.Enabled()) copy->SetEnabled(false);
            // Errors of the copy name the original's node and component.
            std::string where = source->Path() + " (" + type->Name + ")";
            for (const auto& field : type->Fields) {
                writer.Begin(*source, type->Name);
                Json value = field.Write(c, writer);
                reader.Begin(where, field.Name);
                field.Read(*copy, value, reader);
                if (errors.Failed()) break;
            }
        }
        if (errors.Failed()) break;
    }
    if (!errors.Failed()) reader.ResolveAll(made);
    Node* root = made.empty() ? nullptr : made.front();
    if (errors.Failed() && root) {
        root->SetActive(false);
        world.Destroy(*root);
        root = nullptr;
    }
    world.EndBatch();
    return root;
}

Json WritePrefab(const Node& node) {
    WriteContext ctx(node, nullptr);
    return WriteTree(node, ctx);
}

bool LoadScene(World& world, std::string_view path) {
    auto prefab = Resources::Load<Prefab>(path);
    if (!prefab) return false;
    for (Node* root : world.Roots()) {
        if (!root->KeepAcrossScenes()) root->SetActive(false);
    }
    world.ClearScene();
    return prefab->Instantiate(world, nullptr) != nullptr;
}

} // namespace engine
