#pragma once
// What text layout needs of a font: glyph advances and line metrics at a size in canvas units.
// The font loader fills a subclass from a font file; tests use a fixed-advance one.

#include "engine/content/Resource.h"

namespace engine {

class Font : public Resource {
public:
    // How far the pen moves after the glyph of a codepoint.
    virtual float Advance(char32_t codepoint, float size) const = 0;
    // Distance between the baselines of two lines.
    virtual float LineHeight(float size) const = 0;
    // Height of the tallest glyphs above the baseline.
    virtual float Ascent(float size) const { return LineHeight(size) * 0.8f; }
    // Extra pen movement between two neighbouring codepoints.
    virtual float Kerning(char32_t left, char32_t right, float size) const {
        (void)left;
        (void)right;
        (void)size;
        return 0;
    }
};

} // namespace engine
