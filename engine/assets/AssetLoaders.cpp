// Kept apart so that code decoding bytes it already holds does not need the resource loader.

#include "engine/assets/AssetLoaders.h"

#include "engine/assets/Image.h"
#include "engine/assets/Model.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/ui/Sprite.h"

namespace engine {

void RegisterAssetLoaders() {
    Resources::RegisterLoader<TrueTypeFont>({".ttf", ".otf", ".ttc"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        const bool collection = r.File.extension() == ".ttc";
        // Errors name the file as the content knows it: "Fonts/Display.ttf".
        return TrueTypeFont::FromBytes(r.Bytes, r.Path + r.File.extension().string(),
                                       collection ? TrueTypeFont::PreferredFace() : "");
    });
    // Labels ask for the UI's Font: the same cached font file answers.
    Resources::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        return Resources::Load<TrueTypeFont>(r.Path);
    });
    Resources::RegisterLoader<Sprite>({".png"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        ImageData image = LoadImagePng(r.Bytes, r.Path + ".png");
        if (!image) return nullptr;
        return std::make_shared<Sprite>(image.Width, image.Height, std::move(image.Pixels));
    });
    Resources::RegisterLoader<Model>({".glb"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        return LoadModelGlb(r.Bytes, r.Path + ".glb");
    });
}

} // namespace engine
