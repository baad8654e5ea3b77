#pragma once
// The UI's font over a TrueType face: labels measure with it, the renderer rasterises from it.

#include <memory>

#include "engine/assets/TrueTypeFont.h"
#include "engine/ui/Font.h"

namespace engine {

class TrueTypeUiFont final : public Font {
public:
    explicit TrueTypeUiFont(std::shared_ptr<TrueTypeFont> face) : face(std::move(face)) {}

    float Advance(char32_t codepoint, float size) const override { return face->Glyph(codepoint, size).Advance; }
    float LineHeight(float size) const override { return face->LineHeight(size); }
    float Ascent(float size) const override { return face->Metrics(size).Ascent; }
    float Kerning(char32_t left, char32_t right, float size) const override { return face->Kerning(left, right, size); }

    const TrueTypeFont& Face() const { return *face; }
    const std::shared_ptr<TrueTypeFont>& SharedFace() const { return face; }

private:
    std::shared_ptr<TrueTypeFont> face;
};

// Makes ".ttf", ".otf" and ".ttc" files loadable as the UI's Font (a label's "font" field).
void RegisterUiFontLoader();

} // namespace engine
