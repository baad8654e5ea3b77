#pragma once
// Finding UI components on a node by exact type. The UI component types are final, so a type
// comparison is enough: far cheaper than the dynamic cast behind Node::GetComponent, and the
// late step asks every node every frame.

#include <type_traits>
#include <typeinfo>

#include "engine/core/Node.h"

namespace engine {

// Calls visit(T*) for each component on the node whose type is one of Ts.
template <class... Ts, class F>
void ForEachUiComponent(const Node& node, F&& visit) {
    static_assert((std::is_final_v<Ts> && ...));
    for (int i = 0; i < node.ComponentCount(); ++i) {
        Component& c = *node.ComponentAt(i);
        const std::type_info& type = typeid(c);
        ((type == typeid(Ts) ? (visit(static_cast<Ts*>(&c)), true) : false) || ...);
    }
}

template <class T>
T* FindUiComponent(const Node& node) {
    static_assert(std::is_final_v<T>);
    for (int i = 0; i < node.ComponentCount(); ++i) {
        Component& c = *node.ComponentAt(i);
        if (typeid(c) == typeid(T)) return static_cast<T*>(&c);
    }
    return nullptr;
}

} // namespace engine
