// Damaged font files: one error line naming the file, never a crash (stb reads fonts without
// bounds; engine/assets/FontCheck.cpp checks what it will read).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/TrueTypeFont.h"
#include "engine/core/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

fs::path Source() {
    const char* source = std::getenv("SCHOOLRUN_SOURCE");
    return source ? fs::path(source) : fs::path(".");
}

// Uses the font as the text layout and the atlas do; a damaged one must not get this far
// unless it still reads.
void Use(const TrueTypeFont& font) {
    for (char32_t c : {U'A', U'V', U'开', U' '}) {
        (void)font.Glyph(c, 24);
        (void)font.Kerning(U'A', c, 24);
        (void)font.Rasterise(c, 24);
    }
}

TEST(BadFonts, EveryCutOfAFontIsOneErrorNamingTheFile) {
    // A TrueType subset and a CFF subset (the seeds of the font fuzz target), and the Latin
    // font the tests use, cut at every byte of the small ones and at 300 points of the large.
    const fs::path fonts[] = {Source() / "fuzz/corpus/Font/sans-subset.ttf", Source() / "fuzz/corpus/Font/cjk-subset.otf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (const fs::path& path : fonts) {
        if (!fs::exists(path)) continue;
        const std::string whole = ReadFile(path);
        {
            LogCapture log;
            auto font = TrueTypeFont::FromBytes(whole, "Fonts/Whole.ttf");
            ASSERT_TRUE(font) << path << ": " << (log.Lines().empty() ? "" : log.Lines()[0].Text);
            Use(*font);
        }
        const size_t step = whole.size() < 8000 ? 1 : whole.size() / 300;
        for (size_t cut = 0; cut < whole.size(); cut += step) {
            LogCapture log;
            auto font = TrueTypeFont::FromBytes(whole.substr(0, cut), "Fonts/Cut.ttf");
            if (font) {
                Use(*font);
                continue;
            }
            ASSERT_EQ(log.Count(LogLevel::Error), 1) << path << " cut at " << cut;
            EXPECT_TRUE(log.Lines().back().Text.starts_with("Fonts/Cut.ttf: ")) << log.Lines().back().Text;
        }
    }
}

TEST(BadFonts, NamedFaultsAreNamed) {
    const fs::path path = Source() / "fuzz/corpus/Font/sans-subset.ttf";
    if (!fs::exists(path)) GTEST_SKIP() << path;
    const std::string whole = ReadFile(path);
    const size_t directory = 12 + 16 * static_cast<size_t>(static_cast<unsigned char>(whole[4]) << 8 | static_cast<unsigned char>(whole[5]));
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Why;
    };
    const Case cases[] = {
        {"empty", "", "not a font file"},
        {"text", "hello, this is not a font at all", "not a font file"},
        {"directory cut short", whole.substr(0, 40), "the table directory is cut short"},
        {"directory only", whole.substr(0, directory), "lies outside the file (cut short?)"},
        {"collection of none", std::string("ttcf\0\1\0\0\0\0\0\0", 12), "face list"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(TrueTypeFont::FromBytes(c.Bytes, "Fonts/Bad.ttf")) << c.Name;
        ASSERT_EQ(log.Lines().size(), 1u) << c.Name;
        EXPECT_NE(log.Lines()[0].Text.find(c.Why), std::string::npos) << c.Name << ": " << log.Lines()[0].Text;
    }
}

} // namespace
