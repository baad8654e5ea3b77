// The town as the window draws it while driving: its colour families are there (the bus,
// students, roofs, grass, the road lit and in shade), shadows have soft edges, edges are
// smoothed, and shaded sides never go black. Nothing is compared with a stored picture: each
// check counts pixels of a kind, so a change of model or palette keeps them meaningful.

#include <map>
#include <string>

#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;
using engine::Color;

#define REQUIRE_GAME()                                                                     \
    REQUIRE_DISPLAY();                                                                     \
    if (!fs::exists(Binary() / "content/Scenes/Main.prefab.json"))                         \
    GTEST_SKIP() << "the game's scene (Scenes/Main) is not in the build's content yet"

// Pixels below the HUD's top strip, sorted into the town's colour families.
std::map<std::string, int> Families(const engine::ImageData& image) {
    std::map<std::string, int> n;
    for (int y = 150; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            Color c = Pixel(image, x, y);
            float high = std::max({c.R, c.G, c.B}), low = std::min({c.R, c.G, c.B});
            if (c.R > 0.55f && c.G > c.R * 0.6f && c.G < c.R * 0.85f && c.B < 0.15f) ++n["bus"];
            if (c.R > 0.8f && c.G > 0.55f && c.G < 0.85f && c.B > 0.35f && c.B < 0.7f && c.R - c.G > 0.12f) ++n["skin"];
            if (c.R > 0.6f && c.G < 0.5f * c.R && c.B < 0.5f * c.R) ++n["roof"];
            if (c.G > 0.45f && c.G > c.R * 1.15f && c.G > c.B * 1.3f) ++n["grass"];
            if (high - low < 0.09f && high > 0.12f && high < 0.6f && c.B >= c.R - 0.02f) {
                float l = (c.R + c.G + c.B) / 3;
                ++n[l > 0.33f ? "road lit" : l < 0.25f ? "road shaded" : "road half-shaded"];
            }
            if (high < 0.08f) ++n["black"];
        }
    }
    return n;
}

// Pixels whose colour lies between its left and right neighbours' (neither equal to them):
// the blend a smoothed edge leaves, which a hard edge has none of.
int Blended(const engine::ImageData& image) {
    int n = 0;
    for (int y = 150; y < image.Height; y += 2) {
        for (int x = 1; x + 1 < image.Width; ++x) {
            Color a = Pixel(image, x - 1, y), b = Pixel(image, x, y), c = Pixel(image, x + 1, y);
            float ab = std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
            float bc = std::abs(b.R - c.R) + std::abs(b.G - c.G) + std::abs(b.B - c.B);
            float ac = std::abs(a.R - c.R) + std::abs(a.G - c.G) + std::abs(a.B - c.B);
            if (ac > 0.45f && ab > 0.08f && bc > 0.08f && ab + bc < ac * 1.15f) ++n;
        }
    }
    return n;
}

TEST(TownLook, TheDrivingViewShowsEveryKindOfThingLitAndShaded) {
    REQUIRE_GAME();
    fs::path dir = TempDir("town-look");
    fs::path png = dir / "driving.png";
    std::ofstream(dir / "up.txt") << "80 swipe Up\n";
    ASSERT_EQ(RunGame("--quiet --dt 0.0166667 --language English --data " + (dir / "data").string() +
                      " --frames 200 --script " + (dir / "up.txt").string() + " --screenshot " + png.string())
                  .Code,
              0);
    engine::ImageData image = ReadPng(png);
    ASSERT_TRUE(image);
    const int area = image.Width * (image.Height - 150);
    auto n = Families(image);
    EXPECT_GT(n["bus"], 250) << "the school bus";
    EXPECT_GT(n["skin"], 300) << "the students' faces and hands (three students wait)";
    EXPECT_GT(n["roof"], area / 40) << "the houses' warm roofs";
    EXPECT_GT(n["grass"], area / 8) << "grass, parks and hedges";
    EXPECT_GT(n["road lit"], 1500) << "the road in the sun";
    EXPECT_GT(n["road shaded"], 1500) << "shadows on the road";
    EXPECT_GT(n["road half-shaded"], 300) << "soft shadow edges (a hard edge has no half shade)";
    EXPECT_LT(n["black"], area / 500) << "shaded sides keep their colour from the ambient light";
    // About 4,000 where every edge is hard (measured with SCHOOLRUN_MSAA=0), 10,000 smoothed.
    EXPECT_GT(Blended(image), 6500) << "edges are smoothed";
}

} // namespace
