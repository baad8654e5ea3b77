/*
 * Turns prefab JSON into a flat node list that can be built many times without walking the tree
 * again. Parse reads the document, the compiler checks its structure and appends nodes with
 * parents before children, and a trial build then checks the field values and references.
 * Component fields are kept as pointers into the stored document, so the document has to be in its
 * final place before compiling starts and must stay unchanged afterwards.
 */
#include "engine/content/Prefab.h"

#include <exception>

#include "engine/content/PrefabParts.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

// Reading: JSON text into the compiled form, every field checked once by building it.

namespace engine {

namespace {

using namespace prefab;

// ---- compiling: the JSON tree into a list of nodes to make -----------------------------------

class Compiler {
public:
    // The root has depth 0, so depth 200 is still accepted and 201 is an error.
    static constexpr int MaxDepth = 200;

    Compiler(Compiled& out, ErrorSink& errors) : out(out), errors(errors) {}

    // "." is mapped to index 0 up front because the root is the first node appended and gets no
    // path entry of its own in Node.
    void Run() {
        out.Paths["."] = 0;
        Node(out.Document, "", -1, "");
    }

private:
    // Leaves v as it was on failure, so the entry keeps its default. Whole numbers are accepted
    // too and converted to float.
    bool ReadVec3(const Json& j, const std::string& pointer, Vec3& v) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
            errors.Report(pointer, "expected an array of 3 numbers");
            return false;
        }
        v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    // Appends this node, then its components, then recurses into its children. This preorder gives
    // a parent a lower index than its children, which Build needs to find the parent already made.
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
        // Components and children are only remembered here and handled after the loop: the
        // children's paths need this node's name, which may come later in the iteration.
        for (auto it = j.begin(); it != j.end() && !errors.Failed(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            std::string at = pointer + "/" + Escape(key);
            // Taken afresh from the index and kept inside the loop, because the recursion below
            // grows the vector and could leave a longer-lived reference dangling.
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
                // The file holds Euler angles, while the entry stores the converted rotation.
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
        // Also guards the two pointers: a "components" or "children" value that is not an array
        // was stored above but is not walked.
        if (errors.Failed()) return;

        // Paths leave out the root's name. Under a root "Car", the child "Wheel" gets "Wheel" and
        // its child "Rim" gets "Wheel/Rim"; the root's own path stays empty.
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

    // Accepts an index or a layer name and leaves the layer unchanged on error. Names are looked
    // up at compile time, so the layer names must be set before a prefab is parsed.
    void Layer(const Json& value, const std::string& at, int& layer) {
        if (value.is_number_integer()) {
            // Checked in the wide type, so a huge number cannot wrap into the valid range.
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

    // Checks the type and the field names only; the values are first read in the trial build. The
    // entry is appended after its last member passes, so a faulty component leaves none behind.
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
        // A type can be registered without a way to create it. Stopping here lets MakeComponent
        // call Add without a test.
        if (!registered->Add) {
            errors.Report(pointer + "/type", "component \"" + registered->Name + "\" cannot be made from content");
            return;
        }
        // Enabled unless the file says otherwise. The pointer is kept so that errors found while
        // building can still name the place in the file.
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
            // Stores the address of the value inside the document, not a copy.
            entry.Fields.push_back({field, &it.value()});
        }
        out.Nodes[static_cast<size_t>(node)].Components.push_back(std::move(entry));
    }

    Compiled& out;
    ErrorSink& errors;
};

// Takes ownership and gives the same object back, or destroys it and returns null after an error.
// Only the unique_ptr moves, so the addresses held in field entries stay valid.
std::unique_ptr<Compiled> Compile(std::unique_ptr<Compiled> prefab) {
    ErrorSink errors(prefab->File);
    Compiler(*prefab, errors).Run();
    if (errors.Failed()) return nullptr;
    return prefab;
}

} // namespace

Prefab::Prefab(std::unique_ptr<Compiled> c) : compiled(std::move(c)) {}
// Defined here because destroying the unique_ptr needs the complete Compiled type, which the
// public header only declares.
Prefab::~Prefab() = default;

int Prefab::NodeCount() const { return static_cast<int>(compiled->Nodes.size()); }

std::shared_ptr<Prefab> Prefab::Parse(std::string_view text, const std::string& file) {
    auto prefab = std::make_unique<Compiled>();
    prefab->File = file;
    auto document = json::Read(text, file);
    if (!document) return nullptr;
    // Must happen before Compile, which takes addresses of values inside this document.
    prefab->Document = std::move(*document);
    try {
        prefab = Compile(std::move(prefab));
        if (!prefab) return nullptr;
        // Only a missing name is replaced; an empty one in the file is kept. This can wait until
        // after compiling because the root's name is not part of any path.
        if (prefab->Document.is_object() && !prefab->Document.contains("name")) {
            // An unnamed root takes the file's name: "Prefabs/Coin.prefab.json" makes "Coin".
            std::string stem = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
            prefab->Nodes.front().Name = stem.substr(0, stem.find('.'));
        }
        // Reads the fields and resolves the references once in a throwaway world, so a value of
        // the wrong kind or an unknown node path fails the load and not a later Instantiate.
        if (!CheckBuilds(*prefab)) return nullptr;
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
    // Joins the folder of the request path with the real file name: "Prefabs/Demo" and
    // "Demo.prefab.json" give "Prefabs/Demo.prefab.json". A path without a slash gives the file
    // name alone.
    file = (slash == std::string::npos ? std::string() : file.substr(0, slash + 1)) + request.File.filename().string();
    return Parse(request.Bytes, file);
}

} // namespace engine
