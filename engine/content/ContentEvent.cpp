/*
 * Reads event bindings from content, fires them and writes them back. Read checks every binding
 * against the component registry and asks the context to resolve in-prefab targets; Invoke then
 * finds each target node, picks the component by its registered name and calls the method through
 * the registry. Code listeners run after the bindings.
 */
#include "engine/content/ContentEvent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

// Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
// listener.
int ContentEvent::AddListener(Listener listener) {
    int id = nextId++;
    listeners.emplace_back(id, std::move(listener));
    return id;
}

void ContentEvent::RemoveListener(int id) {
    std::erase_if(listeners, [id](const auto& l) { return l.first == id; });
}

void ContentEvent::Invoke(const std::string& argument) const {
    for (const EventBinding& b : Bindings) {
        Node* node = nullptr;
        // "@Name" is looked up at each firing, while other targets use the reference stored by
        // Read. A binding that finds no node or component is skipped with a warning, and the rest
        // still run.
        if (!b.Target.empty() && b.Target[0] == '@') {
            World* world = World::CurrentOrNull();
            node = world ? world->FindNode(std::string_view(b.Target).substr(1)) : nullptr;
        } else {
            node = b.Resolved.Get();
        }
        if (!node) {
            Log::Warning("Event target \"" + b.Target + "\" not found for " + b.Component + "." + b.Method);
            continue;
        }
        Component* receiver = nullptr;
        for (int i = 0; i < node->ComponentCount() && !receiver; ++i) {
            const ComponentType* type = ComponentRegistry::Find(*node->ComponentAt(i));
            // Components of unregistered types have no entry and are passed over; the first match
            // on the node wins.
            if (type && type->Name == b.Component) receiver = node->ComponentAt(i);
        }
        if (!receiver) {
            Log::Warning("Event target \"" + node->Path() + "\" has no " + b.Component);
            continue;
        }
        ComponentRegistry::Invoke(*receiver, b.Method, argument);
    }
    // Copy: a listener may add or remove listeners.
    auto current = listeners;
    // A listener removed during this loop is still called this time, and one added waits for the
    // next Invoke.
    for (const auto& [id, listener] : current) listener(argument);
}

bool FieldCodec<ContentEvent>::Read(const Json& j, ContentEvent& v, FieldContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected an array of bindings");
        return false;
    }
    // Filled aside so that a failed read leaves v unchanged. The loop carries on after an error,
    // to report each bad binding in one pass.
    std::vector<EventBinding> bindings(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.Push(std::to_string(i));
        const Json& item = j[i];
        EventBinding& b = bindings[i];
        if (!item.is_object() || !item.contains("target") || !item.contains("component") || !item.contains("method") ||
            !item["target"].is_string() || !item["component"].is_string() || !item["method"].is_string()) {
            ctx.Error("a binding needs text members \"target\", \"component\" and \"method\"");
            ok = false;
        } else {
            b.Target = item["target"].get<std::string>();
            b.Component = item["component"].get<std::string>();
            b.Method = item["method"].get<std::string>();
            const ComponentType* type = ComponentRegistry::Find(b.Component);
            if (!type) {
                ctx.Error("unknown component \"" + b.Component + "\"");
                ok = false;
            } else if (!type->FindMethod(b.Method)) {
                ctx.Error("component \"" + b.Component + "\" has no method \"" + b.Method + "\"");
                ok = false;
            }
        }
        ctx.Pop();
    }
    if (!ok) return false;
    v.Bindings = std::move(bindings);
    // Resolution is requested only after every binding has passed. Each callback keeps a pointer
    // into v.Bindings, so the vector must not be resized or moved away before the context has run
    // them.
    for (size_t i = 0; i < v.Bindings.size(); ++i) {
        EventBinding* target = &v.Bindings[i];
        if (target->Target.empty() || target->Target[0] == '@') continue;
        ctx.Push(std::to_string(i));
        ctx.Push("target");
        ctx.ResolveNode(target->Target, [target](Node* node) { target->Resolved = node; });
        ctx.Pop();
        ctx.Pop();
    }
    return true;
}

Json FieldCodec<ContentEvent>::Write(const ContentEvent& v, FieldContext& ctx) {
    Json array = Json::array();
    for (const EventBinding& b : v.Bindings) {
        std::string target = b.Target;
        // The path is taken from the node itself, so a node renamed since reading is written under
        // its present path. With no path, the target becomes empty.
        if (target.empty() || target[0] != '@') {
            auto path = ctx.PathOf(b.Resolved.Get());
            target = path ? *path : "";
        }
        array.push_back(Json{{"target", target}, {"component", b.Component}, {"method", b.Method}});
    }
    return array;
}

} // namespace engine
