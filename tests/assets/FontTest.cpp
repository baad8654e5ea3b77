#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/TrueTypeFont.h"
#include "engine/ui/Utf8.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Fonts from Debian packages that the install script brings.
const fs::path Latin = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const fs::path Cjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::shared_ptr<TrueTypeFont> Open(const fs::path& path, std::string_view face = {}) {
    if (!fs::exists(path)) return nullptr;
    return TrueTypeFont::FromBytes(ReadFile(path), path.string(), face);
}

#define REQUIRE_FONT(font, path) \
    if (!(font)) GTEST_SKIP() << (path) << " is not installed (tools/install-deps.sh brings it)"

TEST(Fonts, MeasuresALatinLineWithItsKerning) {
    auto font = Open(Latin);
    REQUIRE_FONT(font, Latin);
    EXPECT_EQ(font->FaceCount(), 1);
    EXPECT_EQ(font->FamilyName(), "DejaVu Sans");
    const float size = 32;
    float sum = 0;
    const std::string text = "School Run";
    for (size_t i = 0; i < text.size(); ++i) {
        sum += font->Glyph(static_cast<char32_t>(text[i]), size).Advance;
        if (i > 0) sum += font->Kerning(static_cast<char32_t>(text[i - 1]), static_cast<char32_t>(text[i]), size);
    }
    EXPECT_NEAR(font->MeasureLine(text, size), sum, 1e-3f);
    EXPECT_GT(sum, size * 3);
    EXPECT_LT(sum, size * 10);
    // Twice the size, twice the width.
    EXPECT_NEAR(font->MeasureLine(text, 2 * size), 2 * sum, 1e-2f);
    // "AV" is a classic kerned pair.
    EXPECT_LT(font->Kerning('A', 'V', size), 0);
    EXPECT_LT(font->MeasureLine("AV", size), font->Glyph('A', size).Advance + font->Glyph('V', size).Advance);
}

TEST(Fonts, MeasuresAChineseLineInACollectionFace) {
    auto font = Open(Cjk, "CJK SC");
    REQUIRE_FONT(font, Cjk);
    EXPECT_GT(font->FaceCount(), 1);
    EXPECT_NE(font->FamilyName().find("CJK SC"), std::string::npos) << font->FamilyName();
    const float size = 25;
    // Ideographs are a full em wide.
    for (char32_t c : Utf8::Decode("背景音乐")) {
        GlyphMetrics g = font->Glyph(c, size);
        EXPECT_TRUE(g.Present);
        EXPECT_NEAR(g.Advance, size, 0.5f);
    }
    EXPECT_NEAR(font->MeasureLine("背景音乐", size), 4 * size, 1);
    // The same face sets Latin text too, narrower than ideographs.
    EXPECT_LT(font->MeasureLine("Go", size), 2 * size);
}

TEST(Fonts, FaceZeroUnlessAFaceIsNamed) {
    auto first = Open(Cjk);
    REQUIRE_FONT(first, Cjk);
    EXPECT_EQ(first->FaceIndex(), 0);
    LogCapture log;
    auto missing = Open(Cjk, "No Such Face");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->FaceIndex(), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(Cjk.string()));
}

TEST(Fonts, LineMetricsScaleWithSize) {
    auto font = Open(Latin);
    REQUIRE_FONT(font, Latin);
    LineMetrics m = font->Metrics(20);
    EXPECT_GT(m.Ascent, 0);
    EXPECT_LT(m.Descent, 0);
    EXPECT_FLOAT_EQ(m.LineHeight, m.Ascent - m.Descent + m.LineGap);
    EXPECT_NEAR(font->LineHeight(40), 2 * m.LineHeight, 1e-3f);
    // A line is taller than the em, and not wildly so.
    EXPECT_GT(m.LineHeight, 20);
    EXPECT_LT(m.LineHeight, 30);
}

TEST(Fonts, RasterisesGlyphsOnDemand) {
    auto font = Open(Cjk, "CJK SC");
    REQUIRE_FONT(font, Cjk);
    GlyphBitmap bitmap = font->Rasterise(U'车', 32);
    GlyphMetrics box = font->Glyph(U'车', 32);
    EXPECT_EQ(bitmap.Width, box.X1 - box.X0);
    EXPECT_EQ(bitmap.Height, box.Y1 - box.Y0);
    EXPECT_EQ(bitmap.OffsetY, box.Y0);
    ASSERT_EQ(bitmap.Alpha.size(), static_cast<size_t>(bitmap.Width * bitmap.Height));
    int inked = 0;
    for (unsigned char a : bitmap.Alpha) inked += a > 128;
    EXPECT_GT(inked, bitmap.Width * bitmap.Height / 10);
    EXPECT_LT(bitmap.OffsetY, 0); // above the baseline
    // A space has an advance and no pixels.
    EXPECT_EQ(font->Rasterise(U' ', 32).Alpha.size(), 0u);
    EXPECT_GT(font->Glyph(U' ', 32).Advance, 0);
}

TEST(Fonts, AMissingGlyphIsReported) {
    auto font = Open(Latin);
    REQUIRE_FONT(font, Latin);
    EXPECT_TRUE(font->HasGlyph('A'));
    EXPECT_FALSE(font->HasGlyph(U'背'));
    EXPECT_FALSE(font->Glyph(U'背', 20).Present);
}

TEST(Fonts, BytesThatAreNoFontGiveOneLineNamingTheFile) {
    for (std::string bytes : {std::string(), std::string("not a font at all, just text")}) {
        LogCapture log;
        EXPECT_FALSE(TrueTypeFont::FromBytes(bytes, "Fonts/Broken.ttf"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains("Fonts/Broken.ttf"));
    }
}

} // namespace

namespace {

// A label asking for a character the font lacks: one warning naming it (its code and the
// character), however often it is measured or drawn, and the font's fallback box instead.
TEST(Fonts, AGlyphOutsideTheFontWarnsOnceAndUsesTheFallbackBox) {
    auto font = Open(Latin);
    REQUIRE_FONT(font, Latin);
    LogCapture log;
    const float advance = font->Advance(U'背', 20);
    font->MeasureLine("背背背", 20);
    GlyphBitmap box = font->Rasterise(U'背', 20);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("U+80CC")) << log.Lines()[0].Text;
    EXPECT_TRUE(log.Contains("\"背\""));
    EXPECT_TRUE(log.Contains(Latin.string()));
    // The fallback is drawn: it has an advance and pixels.
    EXPECT_GT(advance, 5);
    EXPECT_GT(box.Alpha.size(), 0u);
    // Characters it has, and control characters, never warn; another missing one does.
    font->Advance('A', 20);
    font->Advance(U'\n', 20);
    EXPECT_FALSE(font->HasGlyph(U'车'));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    font->Advance(U'车', 20);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("U+8F66"));
}

} // namespace
