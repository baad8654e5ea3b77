// Kept apart so that code decoding bytes it already holds does not need the resource loader.

#include "engine/assets/AssetLoaders.h"

#include "engine/assets/TrueTypeFont.h"

namespace engine {

void RegisterAssetLoaders() {
    Resources::RegisterLoader<TrueTypeFont>({".ttf", ".otf", ".ttc"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        const bool collection = r.File.extension() == ".ttc";
        // Errors name the file as the content knows it: "Fonts/Display.ttf".
        return TrueTypeFont::FromBytes(r.Bytes, r.Path + r.File.extension().string(),
                                       collection ? TrueTypeFont::PreferredFace() : "");
    });
}

} // namespace engine
