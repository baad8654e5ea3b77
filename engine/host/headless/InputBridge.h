#pragma once
// The host input seam backed by the engine's input room: script and window events become
// the world's InputSystem events. Built only when the input room is.

#include <memory>

#include "engine/host/headless/HostInput.h"

namespace engine {

std::unique_ptr<HostInput> MakeInputBridge(World& world);

} // namespace engine
