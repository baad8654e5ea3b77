/*
 * Looks a glyph up by font, character and pixel size; on a miss it rasterises the glyph, asks the
 * shelves for a spot and writes the coverage to both a CPU copy and the texture. That copy refills
 * a larger texture without reading back from GL. Initialise has to run before the first Get, and
 * everything that touches textures needs a current GL context, the destructor included. Textures
 * are bound here without going through the gl cache, so that cache has to be forgotten afterwards.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/assets/TrueTypeFont.h"
#include "engine/core/Log.h"

namespace engine {

GlyphAtlas::~GlyphAtlas() {
    if (texture) glDeleteTextures(1, &texture);
    if (!retired.empty()) glDeleteTextures(static_cast<GLsizei>(retired.size()), retired.data());
}

void GlyphAtlas::Initialise() {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    // The driver's limit caps growth: 16384 gives 4096, 2048 stays 2048.
    shelves = GlyphShelves(StartSize, std::clamp(static_cast<int>(limit), StartSize, LargestSize));
    pixels.assign(static_cast<size_t>(shelves.Width()) * static_cast<size_t>(shelves.Height()), 0);
    pixelsWidth = shelves.Width();
    Allocate();
}

void GlyphAtlas::Allocate() {
    const int w = shelves.Width(), h = shelves.Height();
    if (w != pixelsWidth || pixels.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) {
        // Rows keep their place; a wider atlas pads each row, a taller one adds rows.
        std::vector<unsigned char> grown(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        // The old height is not stored but follows from the buffer: 65536 bytes at width 256 are
        // 256 rows.
        const int oldHeight = pixelsWidth > 0 ? static_cast<int>(pixels.size()) / pixelsWidth : 0;
        for (int y = 0; y < std::min(oldHeight, h); ++y) {
            // Copied row by row because the stride changes: going from 256 to 512 wide, row 3
            // moves from byte 768 to 1536.
            std::memcpy(grown.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                        pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(pixelsWidth),
                        static_cast<size_t>(std::min(pixelsWidth, w)));
        }
        pixels = std::move(grown);
        pixelsWidth = w;
    }
    if (texture) retired.push_back(texture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Coverage only: the UI shader reads it as the alpha of white.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlyphAtlas::BeginFrame() {
    if (!retired.empty()) {
        glDeleteTextures(static_cast<GLsizei>(retired.size()), retired.data());
        retired.clear();
    }
    if (!full) return;
    // Glyphs, shelves and pixels are emptied together; an old entry left behind would point at a
    // spot handed to another glyph.
    glyphs.clear();
    shelves.Clear();
    pixels.assign(static_cast<size_t>(shelves.Width()) * static_cast<size_t>(shelves.Height()), 0);
    pixelsWidth = shelves.Width();
    full = false;
    // Retires the full texture after the list above was emptied, so it lives until the next
    // BeginFrame.
    Allocate();
}

bool GlyphAtlas::Owns(GLuint id) const {
    return id != 0 && (id == texture || std::find(retired.begin(), retired.end(), id) != retired.end());
}

AtlasGlyph GlyphAtlas::Located(const Placed& placed) const {
    AtlasGlyph glyph = placed.Glyph;
    if (!glyph.Drawn) return glyph;
    // Worked out on each lookup because growth changes the divisor: X 128 is 0.5 in a 256-wide
    // atlas and 0.25 at 512.
    const float sx = 1.0f / static_cast<float>(shelves.Width()), sy = 1.0f / static_cast<float>(shelves.Height());
    glyph.Uv0 = Vec2(static_cast<float>(placed.X) * sx, static_cast<float>(placed.Y) * sy);
    glyph.Uv1 = Vec2(static_cast<float>(placed.X + glyph.Width) * sx, static_cast<float>(placed.Y + glyph.Height) * sy);
    return glyph;
}

AtlasGlyph GlyphAtlas::Get(const TrueTypeFont& face, char32_t codepoint, int pixelSize) {
    // The font is known by its address, so it has to stay alive and in place while its glyphs are
    // cached.
    auto key = std::make_tuple(&face, codepoint, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end()) return Located(it->second);
    if (full) return {};

    GlyphBitmap bitmap = face.Rasterise(codepoint, static_cast<float>(pixelSize));
    Placed placed;
    placed.Glyph.Width = bitmap.Width;
    placed.Glyph.Height = bitmap.Height;
    placed.Glyph.OffsetX = bitmap.OffsetX;
    placed.Glyph.OffsetY = bitmap.OffsetY;
    // A blank glyph such as a space takes no spot but is still cached, with Drawn false.
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        const int wasWidth = shelves.Width(), wasHeight = shelves.Height();
        std::optional<ShelfSpot> spot = shelves.Place(bitmap.Width, bitmap.Height);
        if (!spot) {
            // Too large even for an empty atlas with a gutter on both sides, so starting over
            // would not help and full stays false.
            if (bitmap.Width + 2 > shelves.MaxSize() || bitmap.Height + 2 > shelves.MaxSize()) return {};
            Log::Warning("renderer: the glyph atlas is full at " + std::to_string(shelves.Width()) + "x" +
                         std::to_string(shelves.Height()) + "; it starts over next frame");
            full = true;
            return {};
        }
        // Has to come before the copy below: the spot may lie outside the old buffer, and
        // pixelsWidth changes too.
        if (shelves.Width() != wasWidth || shelves.Height() != wasHeight) Allocate();
        for (int y = 0; y < bitmap.Height; ++y) {
            std::memcpy(pixels.data() + static_cast<size_t>(spot->Y + y) * static_cast<size_t>(pixelsWidth) +
                            static_cast<size_t>(spot->X),
                        bitmap.Alpha.data() + static_cast<size_t>(y) * static_cast<size_t>(bitmap.Width),
                        static_cast<size_t>(bitmap.Width));
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        // Bitmap rows are packed; at GL's default alignment of 4, a 5-pixel row would be read as 8
        // bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, spot->X, spot->Y, bitmap.Width, bitmap.Height, GL_RED, GL_UNSIGNED_BYTE,
                        bitmap.Alpha.data());
        placed.X = spot->X;
        placed.Y = spot->Y;
        placed.Glyph.Drawn = true;
    }
    return Located(glyphs.emplace(key, placed).first->second);
}

} // namespace engine
