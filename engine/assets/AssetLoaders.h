#pragma once

namespace engine {

// Makes ".ttf", ".otf" and ".ttc" files under the content folder loadable as TrueTypeFont and
// as the UI's Font (collections open the face TrueTypeFont::PreferredFace() names, else the
// first), ".png" files as Sprite and ".glb" files (glTF binary) as Model.
void RegisterAssetLoaders();

} // namespace engine
