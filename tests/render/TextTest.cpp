// Chinese text renders: the caption's band differs between an English and a Chinese label and
// from no label at all, and nothing else in the frame changes.

#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;

constexpr int Width = 540, Height = 960;
// The caption of Scenes/Hud: 300 canvas units above the middle, 300 high, at half scale.
constexpr int BandTop = 330 - 75 - 10, BandBottom = 330 + 75 + 10;

fs::path Font() { return Binary() / "content/Fonts/SchoolRunIMPACT.otf"; }

// The HUD scene with the caption's text replaced, in a content folder of its own.
fs::path HudWith(const fs::path& dir, const std::string& caption) {
    std::ifstream in(TestContent() / "Scenes/Hud.prefab.json");
    std::string scene((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "\"text\": \"School Run\"";
    scene.replace(scene.find(from), from.size(), "\"text\": \"" + caption + "\"");
    fs::path content = dir / "content";
    fs::create_directories(content / "Scenes");
    fs::create_directories(content / "Fonts");
    std::ofstream(content / "Scenes/Hud.prefab.json") << scene;
    if (!fs::exists(content / "Fonts/SchoolRunIMPACT.otf")) fs::copy_file(Font(), content / "Fonts/SchoolRunIMPACT.otf");
    return content;
}

engine::ImageData Shot(const fs::path& dir, const std::string& caption, const std::string& name) {
    fs::path content = HudWith(dir, caption);
    fs::path png = dir / (name + ".png");
    EXPECT_EQ(RunGame("--quiet --content " + content.string() + " --scene Scenes/Hud --frames 2 --screenshot " + png.string()).Code, 0);
    return ReadPng(png);
}

// Pixels that differ between two frames, inside the caption's band and outside it.
std::pair<int, int> Differences(const engine::ImageData& a, const engine::ImageData& b) {
    int inside = 0, outside = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            size_t i = (static_cast<size_t>(y) * Width + static_cast<size_t>(x)) * 4;
            bool differ = false;
            for (int c = 0; c < 3; ++c) differ = differ || std::abs(a.Pixels[i + c] - b.Pixels[i + c]) > 24;
            if (!differ) continue;
            (y >= BandTop && y <= BandBottom ? inside : outside)++;
        }
    }
    return {inside, outside};
}

TEST(Text, AChineseCaptionDrawsWhereTheEnglishOneDoes) {
    REQUIRE_DISPLAY();
    if (!fs::exists(Font())) GTEST_SKIP() << "the display font is not in the build's content (fonts-noto-cjk, hb-subset)";
    fs::path dir = TempDir("text");
    engine::ImageData english = Shot(dir, "School Run", "english");
    engine::ImageData chinese = Shot(dir, "校车快跑", "chinese");
    engine::ImageData none = Shot(dir, "", "none");
    ASSERT_TRUE(english && chinese && none);

    auto [englishInside, englishOutside] = Differences(english, none);
    auto [chineseInside, chineseOutside] = Differences(chinese, none);
    auto [between, betweenOutside] = Differences(english, chinese);
    EXPECT_GT(englishInside, 1500) << "the English caption is not drawn";
    EXPECT_GT(chineseInside, 1500) << "the Chinese caption is not drawn";
    EXPECT_GT(between, 1500) << "the two captions look the same";
    EXPECT_EQ(englishOutside, 0);
    EXPECT_EQ(chineseOutside, 0);
    EXPECT_EQ(betweenOutside, 0);
}

} // namespace

namespace {

// A landscape window: the 3D view fills it, the UI keeps its portrait layout in the middle.
TEST(Layout, AWideWindowKeepsThePortraitUiCentred) {
    REQUIRE_DISPLAY();
    if (!fs::exists(Font())) GTEST_SKIP() << "the display font is not in the build's content (fonts-noto-cjk, hb-subset)";
    fs::path dir = TempDir("wide");
    fs::path content = HudWith(dir, "School Run");
    ASSERT_EQ(RunGame("--quiet --content " + content.string() + " --scene Scenes/Hud --frames 2 --size 1080x960 --screenshot " +
                      (dir / "wide.png").string())
                  .Code,
              0);
    engine::ImageData image = ReadPng(dir / "wide.png");
    ASSERT_EQ(image.Width, 1080);
    ASSERT_EQ(image.Height, 960);
    auto bar = [](engine::Color c) { return c.G > 0.7f && c.R < 0.2f && c.B < 0.3f; };
    // The bar: 800 of 1080 reference units wide, in a 540-pixel column centred in the window.
    auto [centre, count] = Centroid(image, bar);
    ASSERT_GT(count, 1000);
    EXPECT_NEAR(centre.x, 540, 4);
    int left = image.Width, right = 0;
    for (int x = 0; x < image.Width; ++x) {
        if (bar(Pixel(image, x, static_cast<int>(centre.y)))) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_NEAR(right - left + 1, 400, 4);
    // The 3D view reaches the window's edges: sky in the top corners, not a cleared border.
    for (int x : {2, image.Width - 3}) {
        engine::Color sky = Pixel(image, x, 2);
        EXPECT_GT(sky.B, 0.8f) << "x " << x;
    }
}

} // namespace
