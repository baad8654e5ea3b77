/*
 * Keeps one process-wide table of layer names and turns names into indices and bit masks. An empty
 * slot means the layer has no name. A mask is built by looking up each name when asked, so one
 * already handed out doesn't follow later renames.
 */
#include "engine/core/Layers.h"

#include <array>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {

std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

} // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < Count; ++i) {
        if (names[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= Count) return {};
    return Names()[static_cast<size_t>(layer)];
}

namespace {

int MaskBit(std::string_view name) {
    int layer = Layers::NameToLayer(name);
    // Shifting an unsigned one keeps layer 31 well defined; layer 3 gives 8.
    if (layer >= 0) return static_cast<int>(1u << layer);
    static std::set<std::string, std::less<>> reported;
    // The insert succeeds only for a name not reported before. Reset leaves this set alone, so a
    // name stays reported after it.
    if (reported.insert(std::string(name)).second) Log::Error("Layer mask: no layer is named \"" + std::string(name) + "\"");
    return 0;
}

} // namespace

int Layers::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) mask |= MaskBit(name);
    return mask;
}

int Layers::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names) mask |= MaskBit(name);
    return mask;
}

bool Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= Count) {
        Log::Error("Layer " + std::to_string(layer) + " is out of range 0.." + std::to_string(Count - 1));
        return false;
    }
    Names()[static_cast<size_t>(layer)] = std::move(name);
    return true;
}

void Layers::Reset() {
    auto& names = Names();
    for (auto& n : names) n.clear();
    names[0] = "Default";
}

} // namespace engine
