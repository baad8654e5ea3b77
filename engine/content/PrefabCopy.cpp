#include "engine/content/Prefab.h"

#include "engine/content/PrefabParts.h"
#include "engine/core/Log.h"

// Copying: a live subtree into a new one, field by field through the registry.

namespace engine {

using namespace prefab;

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
        Node* node = MakeNode(world, under,
                              {source->Name(), source->Tag(), source->Layer(), source->ActiveSelf(), source->LocalPosition(),
                               source->LocalRotation(), source->LocalScale()});
        made.push_back(node);
        for (int i = 0; i < source->ComponentCount() && !errors.Failed(); ++i) {
            const Component& c = *source->ComponentAt(i);
            if (c.DestroyRequested()) continue;
            const ComponentType* type = ComponentRegistry::Find(c);
            if (!type || !type->Add) {
                Log::Error("Node \"" + source->Path() + "\": component " + c.TypeName() +
                           " is not registered for content and is left out of the copy");
                continue;
            }
            Component* copy = MakeComponent(*node, *type, c.Enabled());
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
    Node* root = DiscardOnError(world, made.empty() ? nullptr : made.front(), errors);
    world.EndBatch();
    return root;
}

} // namespace engine
