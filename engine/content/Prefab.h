#pragma once
// Prefabs: node trees in JSON ("<path>.prefab.json"), copied into a world on demand.
// The format is described in docs/content-format.md.

#include <memory>
#include <string>
#include <string_view>

#include "engine/content/FieldCodec.h"
#include "engine/content/Resource.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

class Prefab : public Resource {
public:
    struct Compiled;

    explicit Prefab(std::unique_ptr<Compiled> compiled);
    ~Prefab() override;

    // A copy under `parent` (none: a new root of World::Current()), with the template's local
    // position, rotation and scale taken relative to that parent and its activation kept.
    // Creation callbacks of the active copy run during the call, in execution order.
    Node* Instantiate(Node* parent = nullptr) const;
    Node* Instantiate(World& world, Node* parent) const;

    // Nodes in the tree, the root included.
    int NodeCount() const;

    // Reads a prefab from JSON text; `file` names it in error lines. Every field is checked
    // here, so a prefab that loads also instantiates. None after one error line.
    static std::shared_ptr<Prefab> Parse(std::string_view text, const std::string& file);
    // The resource loader behind ".prefab.json".
    static std::shared_ptr<Resource> Load(const LoadRequest& request);

private:
    std::unique_ptr<Compiled> compiled;
};

// A copy of a live node under `parent` (none: a root of the original's world), made through
// the component registry. References into the original's subtree point into the copy;
// references outside it stay as they are. Components of unregistered types are left out.
Node* Instantiate(const Node& original, Node* parent);

// The node and its subtree as prefab JSON (references as node paths from `node`).
Json WritePrefab(const Node& node);

// Clears the scene (kept roots stay) and instantiates the prefab at `path` as its root.
// The old roots are deactivated at once, so lookups by name find only the new scene; they
// are destroyed at the end of the frame. False, with one log line, when nothing loads.
bool LoadScene(World& world, std::string_view path);

} // namespace engine
