// The display font the build ships: cut to the game's characters, small, and still holding
// every character of the translation table and of every label in the content, so that both
// languages draw every text (a missing one would draw the fallback box, with a warning).

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/TrueTypeFont.h"
#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"
#include "engine/ui/Utf8.h"
#include "tests/scenario/GameRun.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// Every string of the translation table, and the "text" of every Text component.
void Collect(const nlohmann::json& value, bool table, std::set<char32_t>& out) {
    if (value.is_string()) {
        if (table) for (char32_t c : engine::Utf8::Decode(value.get<std::string>())) out.insert(c);
    } else if (value.is_array()) {
        for (const auto& v : value) Collect(v, table, out);
    } else if (value.is_object()) {
        if (value.value("type", "") == "Text" && value.contains("text") && value["text"].is_string()) {
            for (char32_t c : engine::Utf8::Decode(value["text"].get<std::string>())) out.insert(c);
        }
        for (const auto& [key, v] : value.items()) Collect(v, table, out);
    }
}

TEST(DisplayFont, HoldsEveryCharacterOfTheTextsAndLittleElse) {
    const fs::path file = BinaryDir() / "content" / "Fonts" / "SchoolRunIMPACT.otf";
    if (!fs::exists(file)) GTEST_SKIP() << file << " was not made (hb-subset or fonts-noto-cjk missing)";
    EXPECT_FALSE(fs::exists(BinaryDir() / "content" / "Fonts" / "SchoolRunIMPACT.ttc")) << "the whole collection still ships";
    std::string bytes;
    ASSERT_TRUE(engine::ReadFileBytes(file, bytes));
    EXPECT_LT(bytes.size(), 100u * 1024);
    auto font = engine::TrueTypeFont::FromBytes(bytes, file.string());
    ASSERT_TRUE(font);

    std::set<char32_t> needed;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "content")) {
        if (entry.path().extension() != ".json") continue;
        std::string text;
        ASSERT_TRUE(engine::ReadFileBytes(entry.path(), text));
        const bool table = entry.path().filename() == "Translation.json";
        Collect(nlohmann::json::parse(text), table, needed);
    }
    EXPECT_GT(needed.size(), 50u); // the table's Chinese and English, at least
    for (char32_t c = 0x20; c < 0x7F; ++c) needed.insert(c); // numbers and names made at run time
    needed.erase(U' ');
    engine::LogCapture log;
    for (char32_t c : needed) {
        EXPECT_TRUE(font->HasGlyph(c)) << "U+" << std::hex << static_cast<unsigned>(c) << " "
                                       << engine::Utf8::Encode(std::u32string(1, c));
    }
    // Measuring every one of them warns about none.
    std::u32string all(needed.begin(), needed.end());
    font->MeasureLine(engine::Utf8::Encode(all), 20);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    // The cut is real: a common character no text uses is not in it.
    EXPECT_FALSE(font->HasGlyph(U'龍'));
}

} // namespace
} // namespace scenario
