/*
 * Reads a list of layer indices and names and hands it to Layers in two steps: each entry is
 * checked and collected first, and names are set only once the whole list has passed. An error
 * therefore returns early with the layers untouched.
 */
#include "engine/content/LayerSettings.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/content/TextAsset.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace engine {

bool LoadLayerSettings(std::string_view path) {
    auto text = Resources::Load<TextAsset>(path);
    if (!text) return false;
    std::string file = std::string(path) + ".json";
    auto parsed = json::Read(text->Text(), file);
    if (!parsed) return false;
    const Json& document = *parsed;
    auto fail = [&](const std::string& pointer, const std::string& message) {
        Log::Error(file + ": " + pointer + ": " + message);
        return false;
    };
    // The order of these tests matters: indexing a const Json by a missing key is undefined, so
    // contains must come first.
    if (!document.is_object() || !document.contains("layers") || !document["layers"].is_array()) {
        return fail("/layers", "expected an array of {\"index\", \"name\"}");
    }
    std::vector<std::pair<int, std::string>> names;
    const Json& layers = document["layers"];
    for (size_t i = 0; i < layers.size(); ++i) {
        const Json& entry = layers[i];
        std::string at = "/layers/" + std::to_string(i);
        if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer()) {
            return fail(at + "/index", "expected a whole number");
        }
        if (!entry.contains("name") || !entry["name"].is_string()) return fail(at + "/name", "expected a text");
        // Read wide and range-checked before the cast, so an index such as 4294967304 is rejected
        // and not narrowed to 8.
        auto index = entry["index"].get<long long>();
        if (index < 0 || index >= Layers::Count) {
            return fail(at + "/index", "layer index out of range 0.." + std::to_string(Layers::Count - 1));
        }
        names.emplace_back(static_cast<int>(index), entry["name"].get<std::string>());
    }
    // Entries are applied in file order, so an index listed twice is set twice. An empty list
    // changes nothing and still succeeds.
    for (auto& [index, name] : names) Layers::SetName(index, std::move(name));
    return true;
}

} // namespace engine
