#pragma once
// Registers the UI component types with the component registry (hosts and tests call it).

namespace engine {

void RegisterUiTypes();

} // namespace engine
