// The real game in the window: the start screen draws its caption over the 3D town, a swipe
// drives the bus, and the Chinese start screen differs from the English one only where text is.
// These wait for the game's scene in the build's content and skip until it is there.

#include <set>

#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;
using engine::Color;

#define REQUIRE_GAME()                                                                     \
    REQUIRE_DISPLAY();                                                                     \
    if (!fs::exists(Binary() / "content/Scenes/Main.prefab.json"))                         \
    GTEST_SKIP() << "the game's scene (Scenes/Main) is not in the build's content yet"

engine::ImageData Play(const fs::path& dir, const std::string& name, int frames, const std::string& script = "",
                       const std::string& flags = "") {
    fs::path png = dir / (name + ".png");
    std::string args = "--quiet --dt 0.0166667 --data " + (dir / (name + "-data")).string() + " --frames " +
                       std::to_string(frames) + " --screenshot " + png.string() + " " + flags;
    if (!script.empty()) {
        std::ofstream(dir / (name + ".txt")) << script;
        args += " --script " + (dir / (name + ".txt")).string();
    }
    EXPECT_EQ(RunGame(args).Code, 0) << name;
    return ReadPng(png);
}

// The school bus's paint, lit or in shade; the HUD's top strip is left out.
std::pair<engine::Vec2, int> Bus(const engine::ImageData& image) {
    engine::ImageData below = image;
    for (size_t i = 0; i < static_cast<size_t>(image.Width) * 150 * 4; ++i) below.Pixels[i] = 0;
    return Centroid(below, [](Color c) { return c.R > 0.55f && c.G > c.R * 0.6f && c.G < c.R * 0.85f && c.B < 0.15f; });
}

int Differing(const engine::ImageData& a, const engine::ImageData& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.Pixels.size() && i + 3 < b.Pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(a.Pixels[i + c] - b.Pixels[i + c]) > 24) {
                ++n;
                break;
            }
        }
    }
    return n;
}

TEST(Game, TheStartScreenDrawsItsCaptionOverTheTown) {
    REQUIRE_GAME();
    fs::path dir = TempDir("game-start");
    engine::ImageData english = Play(dir, "english", 3, "", "--language English");
    engine::ImageData chinese = Play(dir, "chinese", 3, "", "--language ChineseSimplified");
    ASSERT_TRUE(english && chinese);
    std::set<int> colours;
    for (size_t i = 0; i < english.Pixels.size(); i += 4 * 31) {
        colours.insert(english.Pixels[i] << 16 | english.Pixels[i + 1] << 8 | english.Pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 60u) << "a blank or flat frame";
    auto [bus, busPixels] = Bus(english);
    EXPECT_GT(busPixels, 30) << "no school bus in the town";
    // The labels change with the language, the town does not.
    int differ = Differing(english, chinese);
    EXPECT_GT(differ, 800) << "the captions look the same in both languages";
    EXPECT_LT(differ, english.Width * english.Height / 10) << "more than the text changed";
}

TEST(Game, ASwipeDrivesTheBus) {
    REQUIRE_GAME();
    fs::path dir = TempDir("game-swipe");
    auto [waiting, n0] = Bus(Play(dir, "waiting", 90));
    auto [still, n1] = Bus(Play(dir, "still", 160));
    auto [driven, n2] = Bus(Play(dir, "driven", 160, "80 swipe Up\n"));
    ASSERT_GT(n0, 30);
    ASSERT_GT(n1, 30);
    ASSERT_GT(n2, 30);
    EXPECT_LT(glm::length(still - waiting), 3) << "without a swipe the bus waits";
    EXPECT_GT(glm::length(driven - waiting), 20) << "the bus did not move on screen";
}

} // namespace
