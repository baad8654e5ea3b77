/*
 * Opens one face of a font file and measures or draws its glyphs at a given size. FromBytes checks
 * the bytes, stores them in the font and has stb open the chosen face; stb keeps pointing into
 * those bytes, so they must not move or change while the font lives. Queries map a code point to a
 * glyph number through GlyphOf, ask stb in the font's own units and multiply by Scale to get
 * pixels. The preferred face is a setting shared by the whole program, and FromBytes does not
 * consult it.
 */
#include "engine/assets/TrueTypeFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>

// stb_truetype is compiled here, private to this file, with its assertions off: they stop the
// program on a damaged font, while every read they guard is bounded (FontCheck checks the
// tables stb reads directly, and its CFF buffers are cut at the table's end).
#define STBTT_STATIC
#define STBTT_assert(x) ((void)0)
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/assets/FontCheck.h"
#include "engine/ui/Utf8.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Entries of the font's name table; FromBytes searches both the family and the full name.
constexpr int NameFamily = 1;
constexpr int NameFull = 4;

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// can have.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Name records are UTF-16 big-endian on the Unicode and Microsoft platforms.
std::string FromUtf16(const char* data, int length) {
    std::string out;
    // Steps by whole two-byte units, so an odd last byte is ignored.
    for (int i = 0; i + 1 < length; i += 2) {
        auto unit = static_cast<char32_t>((static_cast<unsigned char>(data[i]) << 8) | static_cast<unsigned char>(data[i + 1]));
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else if (unit < 0x800) {
            // Two bytes of UTF-8, the top bits first: U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29
            // = 0xA9.
            out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

std::string& PreferredFaceSetting() {
    // Built on the first call, so it exists even when another file's static initialiser sets it.
    static std::string face;
    return face;
}

} // namespace

TrueTypeFont::TrueTypeFont() : info(std::make_unique<stbtt_fontinfo>()) {}
// Defined here because deleting `info` needs the full stbtt_fontinfo type, which this file
// includes.
TrueTypeFont::~TrueTypeFont() = default;

std::shared_ptr<TrueTypeFont> TrueTypeFont::FromBytes(std::string bytes, std::string_view file, std::string_view face) {
    // stb reads a font without bounds: every structure it will read is checked first.
    int count = 0;
    std::string why;
    if (!fontcheck::CheckFile(bytes, count, why)) {
        Log::Error(std::string(file) + ": not a font file (" + why + ")");
        return nullptr;
    }
    std::shared_ptr<TrueTypeFont> font(new TrueTypeFont());
    // The move must come before `data` is taken: moving a string can change where its bytes are,
    // and stb keeps that pointer.
    font->bytes = std::move(bytes);
    font->faceCount = count;
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());

    // Points `info` and `glyphCount` at face `index`, overwriting the face opened before. The
    // face's tables are checked before stb reads them, and a failure returns false.
    auto open = [&](int index) {
        const int offset = stbtt_GetFontOffsetForIndex(data, index);
        if (offset < 0 || !fontcheck::CheckFace(font->bytes, static_cast<std::uint32_t>(offset), why)) return false;
        if (stbtt_InitFont(font->info.get(), data, offset) == 0) {
            why = "its tables are not a font stb reads";
            return false;
        }
        // Has to follow stbtt_InitFont, which fills in the buffers that are cut here.
        fontcheck::ClampFontBuffers(*font->info, font->bytes, static_cast<std::uint32_t>(offset));
        font->glyphCount = fontcheck::GlyphCount(font->bytes, static_cast<std::uint32_t>(offset));
        return true;
    };
    int chosen = 0;
    if (!face.empty()) {
        const std::string wanted = Lower(std::string(face));
        chosen = -1;
        for (int i = 0; i < count && chosen < 0; ++i) {
            // A damaged face is passed over, so the search can still find a good one later in a
            // collection.
            if (!open(i)) continue;
            // Part of a name is enough and case does not matter: "sans" finds "Example Sans Bold".
            // The first match wins.
            if (Lower(font->FamilyName()).find(wanted) != std::string::npos ||
                Lower(font->FullName()).find(wanted) != std::string::npos) {
                chosen = i;
            }
        }
        if (chosen < 0) {
            Log::Warning(std::string(file) + ": no face named like \"" + std::string(face) + "\", using the first");
            chosen = 0;
        }
    }
    // Opens the face even after a search, because a failed search leaves `info` on the last face
    // tried and not on the first.
    if (!open(chosen)) {
        Log::Error(std::string(file) + ": damaged font face " + std::to_string(chosen) + " (" + why + ")");
        return nullptr;
    }
    font->faceIndex = chosen;
    return font;
}

void TrueTypeFont::SetPreferredFace(std::string face) { PreferredFaceSetting() = std::move(face); }
const std::string& TrueTypeFont::PreferredFace() { return PreferredFaceSetting(); }

std::string TrueTypeFont::NameString(int nameId) const {
    int length = 0;
    // The Microsoft English record is tried first, then the Macintosh one. The text is not
    // null-terminated, so `length` goes with it. With neither record the result is empty, which
    // cannot match a wanted face.
    const char* name = stbtt_GetFontNameString(info.get(), &length, STBTT_PLATFORM_ID_MICROSOFT, STBTT_MS_EID_UNICODE_BMP,
                                               STBTT_MS_LANG_ENGLISH, nameId);
    if (name) return FromUtf16(name, length);
    name = stbtt_GetFontNameString(info.get(), &length, STBTT_PLATFORM_ID_MAC, STBTT_MAC_EID_ROMAN, STBTT_MAC_LANG_ENGLISH,
                                   nameId);
    return name ? std::string(name, static_cast<size_t>(length)) : std::string();
}

std::string TrueTypeFont::FamilyName() const { return NameString(NameFamily); }
std::string TrueTypeFont::FullName() const { return NameString(NameFull); }

int TrueTypeFont::GlyphOf(char32_t codePoint) const {
    const int glyph = stbtt_FindGlyphIndex(info.get(), static_cast<int>(codePoint));
    // A character map may name glyphs the font does not have; those are the missing glyph.
    return glyph > 0 && glyph < glyphCount ? glyph : 0;
}

bool TrueTypeFont::HasGlyph(char32_t codePoint) const { return GlyphOf(codePoint) != 0; }

// `size` is the height of the em square in pixels, not of a capital letter: with 1000 units to the
// em, size 20 gives 0.02.
float TrueTypeFont::Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(info.get(), size); }

LineMetrics TrueTypeFont::Metrics(float size) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(info.get(), &ascent, &descent, &gap);
    const float scale = Scale(size);
    LineMetrics m;
    m.Ascent = static_cast<float>(ascent) * scale;
    m.Descent = static_cast<float>(descent) * scale;
    m.LineGap = static_cast<float>(gap) * scale;
    // Descent is normally negative, below the baseline, so subtracting it adds. Units of 800, -200
    // and 100 at scale 0.02 give 16 + 4 + 2 = 22.
    m.LineHeight = m.Ascent - m.Descent + m.LineGap;
    return m;
}

GlyphMetrics TrueTypeFont::Glyph(char32_t codePoint, float size) const {
    const int glyph = GlyphOf(codePoint);
    const float scale = Scale(size);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info.get(), glyph, &advance, &bearing);
    GlyphMetrics m;
    // For a missing character the measures are those of glyph 0, the font's missing-glyph shape,
    // and only this flag tells.
    m.Present = glyph != 0;
    m.Advance = static_cast<float>(advance) * scale;
    m.LeftBearing = static_cast<float>(bearing) * scale;
    // The box is in whole pixels relative to the baseline with y growing downwards, so Y0 is
    // negative for a glyph that rises above it.
    stbtt_GetGlyphBitmapBox(info.get(), glyph, scale, scale, &m.X0, &m.Y0, &m.X1, &m.Y1);
    return m;
}

float TrueTypeFont::Kerning(char32_t left, char32_t right, float size) const {
    const int a = GlyphOf(left);
    const int b = GlyphOf(right);
    return static_cast<float>(stbtt_GetGlyphKernAdvance(info.get(), a, b)) * Scale(size);
}

float TrueTypeFont::MeasureLine(std::string_view text, float size) const {
    const float scale = Scale(size);
    // -1 means no glyph yet; 0 would not do, since it is the missing glyph and can come before
    // another.
    int previous = -1;
    float width = 0;
    for (char32_t cp : Utf8::Decode(text)) {
        const int glyph = GlyphOf(cp);
        // Kerning belongs to the pair and is added before the second glyph's advance: at scale
        // 0.02, advances of 600 and 500 with a kern of -50 give 12 - 1 + 10 = 21.
        if (previous >= 0) width += static_cast<float>(stbtt_GetGlyphKernAdvance(info.get(), previous, glyph)) * scale;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(info.get(), glyph, &advance, &bearing);
        width += static_cast<float>(advance) * scale;
        previous = glyph;
    }
    return width;
}

GlyphBitmap TrueTypeFont::Rasterise(char32_t codePoint, float size) const {
    const int glyph = GlyphOf(codePoint);
    const float scale = Scale(size);
    GlyphBitmap bitmap;
    // The box comes from the file: an inverted or enormous one would be a wild allocation.
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info.get(), glyph, scale, scale, &x0, &y0, &x1, &y1);
    constexpr int MaxSide = 4096;
    // A refused box returns the empty bitmap before stb allocates anything.
    if (x1 < x0 || y1 < y0 || x1 - x0 > MaxSide || y1 - y0 > MaxSide) return bitmap;
    unsigned char* pixels = stbtt_GetGlyphBitmap(info.get(), scale, scale, glyph, &bitmap.Width, &bitmap.Height,
                                                 &bitmap.OffsetX, &bitmap.OffsetY);
    if (pixels) {
        // One byte of coverage per pixel, copied so that stb's buffer can be freed at once.
        bitmap.Alpha.assign(pixels, pixels + static_cast<size_t>(bitmap.Width) * static_cast<size_t>(bitmap.Height));
        stbtt_FreeBitmap(pixels, nullptr);
    } else {
        // stb may have filled in a size without returning pixels; zeroing it keeps Width * Height
        // equal to the size of Alpha.
        bitmap.Width = bitmap.Height = 0; // a blank glyph (space)
    }
    return bitmap;
}

} // namespace engine
