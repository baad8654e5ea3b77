#pragma once

namespace Frame {

// Registers the framework's components (message center, task runner, pool tag, panel base, sound
// manager, coin effects) with the
// component registry, so that content can place them.
void RegisterFrameTypes();

} // namespace Frame
