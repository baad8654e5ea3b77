#pragma once
// The table of named layers: 32 indices, each with an optional name. Index 0 is "Default";
// the rest come from content (ProjectSettings/Layers.json, read by engine::LoadLayerSettings).

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
public:
    static constexpr int Count = 32;

    // The index of a named layer, -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, "" when it has none or the index is out of range.
    static std::string LayerToName(int layer);
    // The mask with the bit of each named layer set (for ray casts). An unknown name adds
    // nothing; it is logged once, so a mistyped name shows without flooding the log.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    // Names (or, with "", unnames) a layer; false with one log line when out of range.
    static bool SetName(int layer, std::string name);
    // Back to only "Default" at 0 (tests, content reload).
    static void Reset();
};

} // namespace engine
