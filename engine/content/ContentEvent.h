#pragma once
// An event wired by content to methods of components, plus listeners added in code.
// In a prefab:  "onSwipe": [{"target": "@SchoolBus", "component": "CarControl", "method": "OnSwipeHandler"}]
// A target is a node path inside the prefab, or "@Name": the active node so named in the whole
// scene, looked up when the event fires (so a binding can reach a node that comes later).

#include <functional>
#include <string>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Ref.h"

namespace engine {

struct EventBinding {
    std::string Target;
    std::string Component;
    std::string Method;
    Ref<Node> Resolved; // in-prefab targets, set when the prefab is read
};

class ContentEvent {
public:
    using Listener = std::function<void(const std::string&)>;

    std::vector<EventBinding> Bindings;

    int AddListener(Listener listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners.clear(); }

    // Calls every binding, then every listener, with the argument.
    void Invoke(const std::string& argument = "") const;

private:
    std::vector<std::pair<int, Listener>> listeners;
    int nextId = 1;
};

template <>
struct FieldCodec<ContentEvent> {
    static bool Read(const Json& j, ContentEvent& v, FieldContext& ctx);
    static Json Write(const ContentEvent& v, FieldContext& ctx);
};

} // namespace engine
