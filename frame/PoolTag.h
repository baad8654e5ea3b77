#pragma once
// Marks a pooled node with the key it goes back under.

#include <string>

#include "engine/core/Component.h"

namespace Frame {

class PoolTag : public engine::Component {
public:
    ENGINE_COMPONENT(PoolTag)
    static void RegisterType();

    std::string path;
};

} // namespace Frame
