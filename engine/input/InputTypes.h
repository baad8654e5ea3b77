#pragma once
// Registers the input room's component types with the component registry.

namespace engine {

void RegisterInputTypes();

} // namespace engine
