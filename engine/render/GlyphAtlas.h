#pragma once
// Glyph bitmaps packed into one texture as they are first drawn: any script the font covers
// (Latin, CJK) without building a fixed character set up front. Shelf packing; a full atlas
// starts over at the next frame.

#include <cstdint>
#include <map>
#include <tuple>

#include "engine/core/Math.h"
#include "engine/render/Gl.h"

namespace engine {

class TrueTypeFont;

struct AtlasGlyph {
    bool Drawn = false; // false: nothing to draw (blank, or no room left this frame)
    Vec2 Uv0{0, 0}, Uv1{0, 0};
    int Width = 0, Height = 0;
    int OffsetX = 0, OffsetY = 0; // from the pen on the baseline to the top-left pixel, y down
};

class GlyphAtlas {
public:
    static constexpr int Size = 2048;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    void Initialise();
    // Call once a frame before drawing: a full atlas is emptied here, never mid-frame.
    void BeginFrame();
    AtlasGlyph Get(const TrueTypeFont& face, char32_t codepoint, int pixelSize);
    GLuint Texture() const { return texture; }
    int GlyphCount() const { return static_cast<int>(glyphs.size()); }

private:
    GLuint texture = 0;
    std::map<std::tuple<const TrueTypeFont*, char32_t, int>, AtlasGlyph> glyphs;
    int penX = 1, penY = 1, rowHeight = 0;
    bool full = false;
};

} // namespace engine
