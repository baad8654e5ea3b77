#pragma once
// A TrueType or OpenType font file (.ttf, .otf, or a .ttc collection of faces): metrics,
// kerning and glyph bitmaps made on demand, for the text layout and the renderer's atlas.
// Sizes are the em size in pixels; y grows downwards from the baseline in glyph boxes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Font.h"

struct stbtt_fontinfo;

namespace engine {

struct LineMetrics {
    float Ascent = 0;   // above the baseline, positive
    float Descent = 0;  // below the baseline, negative
    float LineGap = 0;
    float LineHeight = 0; // baseline to baseline
};

struct GlyphMetrics {
    bool Present = false; // false: the font has no glyph for it (the box is its "missing" glyph)
    float Advance = 0;
    float LeftBearing = 0;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0; // the pixel box around the baseline origin
};

struct GlyphBitmap {
    int Width = 0, Height = 0;
    int OffsetX = 0, OffsetY = 0; // from the pen position on the baseline to the top-left pixel
    std::vector<unsigned char> Alpha; // Width * Height coverage, row by row from the top
};

// Also the UI's Font, so labels measure with the real glyphs.
class TrueTypeFont : public Font {
public:
    ~TrueTypeFont() override;
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    // Face 0, or the first face whose family or full name contains `face` (any case); a
    // collection without such a face falls back to face 0 with a warning. None (after one
    // line naming `file`) when the bytes are not a font.
    static std::shared_ptr<TrueTypeFont> FromBytes(std::string bytes, std::string_view file, std::string_view face = {});

    // The face the loader picks in collections (the content's fonts load through it).
    static void SetPreferredFace(std::string face);
    static const std::string& PreferredFace();

    int FaceCount() const { return faceCount; }
    int FaceIndex() const { return faceIndex; }
    std::string FamilyName() const;
    std::string FullName() const;

    bool HasGlyph(char32_t codePoint) const;
    // Pixels per font unit at an em size.
    float Scale(float size) const;
    LineMetrics Metrics(float size) const;
    float LineHeight(float size) const override { return Metrics(size).LineHeight; }
    float Advance(char32_t codePoint, float size) const override { return Glyph(codePoint, size).Advance; }
    float Ascent(float size) const override { return Metrics(size).Ascent; }
    GlyphMetrics Glyph(char32_t codePoint, float size) const;
    // The adjustment of the pen between two characters (negative pulls them together).
    float Kerning(char32_t left, char32_t right, float size) const override;
    // The advance of a line of UTF-8 text, kerning included.
    float MeasureLine(std::string_view text, float size) const;
    GlyphBitmap Rasterise(char32_t codePoint, float size) const;

private:
    TrueTypeFont();
    std::string NameString(int nameId) const;
    // The glyph of a character, 0 (the missing glyph) when the font has none.
    int GlyphOf(char32_t codePoint) const;

    std::string bytes;
    std::unique_ptr<stbtt_fontinfo> info;
    int faceCount = 1;
    int faceIndex = 0;
    int glyphCount = 0;
};

} // namespace engine
