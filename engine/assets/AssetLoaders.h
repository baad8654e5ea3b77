#pragma once

namespace engine {

// Makes ".ttf", ".otf" and ".ttc" files under the content folder loadable as TrueTypeFont
// (collections open the face TrueTypeFont::PreferredFace() names, else the first).
void RegisterAssetLoaders();

} // namespace engine
