/*
 * Chooses the input implementation for a run: a factory set by the program comes first, and the
 * input bridge serves when there is none.
 */
#include "engine/host/headless/HostInput.h"

#include "engine/core/Log.h"
#include "engine/host/headless/InputBridge.h"

namespace engine {

namespace {

// A static inside the function is built on first use, so a factory can be set even from another
// file's static initialiser.
HostInputFactory& Factory() {
    static HostInputFactory factory;
    return factory;
}

} // namespace

const char* PointerKindName(PointerKind kind) {
    switch (kind) {
    case PointerKind::Down: return "down";
    case PointerKind::Move: return "move";
    case PointerKind::Up: return "up";
    }
    return "down";
}

void SetHostInputFactory(HostInputFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<HostInput> MakeHostInput(World& world) {
    if (Factory()) {
        // A factory may return null to decline this world, and the bridge is used then.
        if (auto input = Factory()(world)) return input;
    }
    return MakeInputBridge(world);
}

} // namespace engine
