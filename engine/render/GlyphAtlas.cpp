#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "engine/assets/TrueTypeFont.h"
#include "engine/core/Log.h"

namespace engine {

GlyphAtlas::~GlyphAtlas() {
    if (texture) glDeleteTextures(1, &texture);
}

void GlyphAtlas::Initialise() {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // White with the coverage in alpha: the UI shader draws glyphs and sprites alike.
    std::vector<unsigned char> clear(static_cast<size_t>(Size) * Size * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void GlyphAtlas::BeginFrame() {
    if (!full) return;
    glyphs.clear();
    penX = penY = 1;
    rowHeight = 0;
    full = false;
}

AtlasGlyph GlyphAtlas::Get(const TrueTypeFont& face, char32_t codepoint, int pixelSize) {
    auto key = std::make_tuple(&face, codepoint, pixelSize);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    if (full) return {};

    GlyphBitmap bitmap = face.Rasterise(codepoint, static_cast<float>(pixelSize));
    AtlasGlyph glyph;
    glyph.Width = bitmap.Width;
    glyph.Height = bitmap.Height;
    glyph.OffsetX = bitmap.OffsetX;
    glyph.OffsetY = bitmap.OffsetY;
    if (bitmap.Width > 0 && bitmap.Height > 0) {
        if (bitmap.Width + 2 > Size || bitmap.Height + 2 > Size) return {};
        if (penX + bitmap.Width + 1 > Size) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        if (penY + bitmap.Height + 1 > Size) {
            Log::Warning("renderer: the glyph atlas is full; it starts over next frame");
            full = true;
            return {};
        }
        std::vector<unsigned char> rgba(static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height) * 4, 255);
        for (size_t i = 0; i < bitmap.Alpha.size(); ++i) rgba[i * 4 + 3] = bitmap.Alpha[i];
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, penX, penY, bitmap.Width, bitmap.Height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const float s = 1.0f / Size;
        glyph.Uv0 = Vec2(static_cast<float>(penX), static_cast<float>(penY)) * s;
        glyph.Uv1 = Vec2(static_cast<float>(penX + bitmap.Width), static_cast<float>(penY + bitmap.Height)) * s;
        glyph.Drawn = true;
        penX += bitmap.Width + 1;
        rowHeight = std::max(rowHeight, bitmap.Height);
    }
    glyphs.emplace(key, glyph);
    return glyph;
}

} // namespace engine
