#include "data/GameData.h"

#include "engine/content/Resource.h"
#include "engine/content/TextAsset.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"

namespace Frame {

void GameData::LoadCofig() {
    translation = Translations{};
    const auto asset = engine::Resources::Load<engine::TextAsset>("Configs/Translation");
    if (!asset) {
        engine::Log::Error("GameData: no translation table at Configs/Translation; every text shows as authored");
        return;
    }
    // A damaged row keeps its defaults (logged with its place); the others still translate.
    Translations table;
    engine::json::FromText(asset->Text(), table, "Configs/Translation.json");
    translation = std::move(table);
}

} // namespace Frame
