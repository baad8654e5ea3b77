// Kept apart so that code decoding bytes it already holds does not need the resource loader.

#include "engine/assets/AssetLoaders.h"

#include <utility>

#include "engine/assets/Image.h"
#include "engine/assets/Model.h"
#include "engine/assets/TrueTypeFont.h"
#include "engine/ui/Sprite.h"

namespace engine {

void RegisterAssetLoaders() {
    // One font file answers both types: whichever asks first decodes the bytes it was handed
    // and shares the font with the other, which then finds it cached and reads nothing.
    auto font = [](const LoadRequest& r) -> std::shared_ptr<TrueTypeFont> {
        const bool collection = r.File.extension() == ".ttc";
        // Errors name the file as the content knows it: "Fonts/Display.ttf".
        return TrueTypeFont::FromBytes(std::move(r.Bytes), r.Path + r.File.extension().string(),
                                       collection ? TrueTypeFont::PreferredFace() : "");
    };
    Resources::RegisterLoader<TrueTypeFont>({".ttf", ".otf", ".ttc"}, [font](const LoadRequest& r) -> std::shared_ptr<Resource> {
        auto loaded = font(r);
        Resources::Share<Font>(r.Path, loaded);
        return loaded;
    });
    // Labels ask for the UI's Font.
    Resources::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, [font](const LoadRequest& r) -> std::shared_ptr<Resource> {
        auto loaded = font(r);
        Resources::Share<TrueTypeFont>(r.Path, loaded);
        return loaded;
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
