#pragma once

namespace Frame {

// Registers the data room's components (UIText) with the component registry.
void RegisterDataTypes();

} // namespace Frame
