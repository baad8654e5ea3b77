#pragma once
// Glyph bitmaps packed into one single-channel texture (coverage only) as they are first
// drawn: any script the font covers (Latin, CJK) without building a fixed character set up
// front. The texture starts small and doubles when a glyph does not fit, so its size follows
// what is drawn; at the largest size a full atlas starts over at the next frame.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Gl.h"
#include "engine/render/GlyphShelves.h"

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
    static constexpr int StartSize = 256;
    static constexpr int LargestSize = 4096;

    GlyphAtlas() = default;
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    void Initialise();
    // Call once a frame before drawing: a full atlas is emptied here, never mid-frame, and the
    // textures a growth replaced are freed (their last draws were flushed).
    void BeginFrame();
    // The glyph's place in Texture() as it is now. A growth makes a new texture: draw what was
    // batched before it with the old one (it stays alive until the next BeginFrame).
    AtlasGlyph Get(const TrueTypeFont& face, char32_t codepoint, int pixelSize);
    GLuint Texture() const { return texture; }
    // Whether a texture holds coverage (this atlas's, or one it replaced this frame).
    bool Owns(GLuint id) const;
    int Width() const { return shelves.Width(); }
    int Height() const { return shelves.Height(); }
    int GlyphCount() const { return static_cast<int>(glyphs.size()); }

private:
    struct Placed {
        int X = 0, Y = 0;
        AtlasGlyph Glyph; // its box and offsets; the texture coordinates follow the size
    };
    void Allocate(); // a texture of the shelves' size holding the pixels so far
    AtlasGlyph Located(const Placed& placed) const;

    GLuint texture = 0;
    std::vector<GLuint> retired;
    GlyphShelves shelves{StartSize, LargestSize};
    std::vector<unsigned char> pixels; // a copy of the texture, to carry into a grown one
    int pixelsWidth = 0;
    std::map<std::tuple<const TrueTypeFont*, char32_t, int>, Placed> glyphs;
    bool full = false;
};

} // namespace engine
