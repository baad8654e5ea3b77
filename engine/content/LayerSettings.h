#pragma once
// The layer names of the project, read from content ("ProjectSettings/Layers.json"):
//   {"layers": [{"index": 8, "name": "Road"}, {"index": 9, "name": "Obstract"}]}
// Hosts read it once, before the first prefab loads (prefabs name layers by these names).

#include <string_view>

namespace engine {

// Names the listed layers; false with one error line (file and JSON pointer) when the file is
// missing or malformed, in which case no name changes.
bool LoadLayerSettings(std::string_view path = "ProjectSettings/Layers");

} // namespace engine
