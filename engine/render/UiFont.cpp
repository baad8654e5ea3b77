/*
 * Registers one loader for three font extensions; it parses the file's bytes into a face and wraps
 * that, or returns null without one.
 */
#include "engine/render/UiFont.h"

#include "engine/content/Resource.h"

namespace engine {

void RegisterUiFontLoader() {
    Resources::RegisterLoader<Font>({".ttf", ".otf", ".ttc"}, [](const LoadRequest& r) -> std::shared_ptr<Resource> {
        auto face = TrueTypeFont::FromBytes(r.Bytes, r.File.string(), TrueTypeFont::PreferredFace());
        if (!face) return nullptr;
        return std::make_shared<TrueTypeUiFont>(std::move(face));
    });
}

} // namespace engine
