// The real game in the window: the start screen draws its caption over the 3D town, a swipe
// drives the bus, and the Chinese start screen differs from the English one only where text is.
// These wait for the game's scene in the build's content and skip until it is there.

#include <cstdio>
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

namespace {

// The figures of a `--stats` summary line: draws, triangles, state changes, uniform uploads.
struct Summary {
    double Draws = -1, Triangles = -1, States = -1, Uniforms = -1;
};
Summary ReadSummary(const std::string& output) {
    Summary s;
    size_t at = output.find("render stats summary:");
    if (at == std::string::npos) return s;
    std::sscanf(output.c_str() + output.find("draws", at), "draws %lf", &s.Draws);
    std::sscanf(output.c_str() + output.find("triangles", at), "triangles %lf", &s.Triangles);
    std::sscanf(output.c_str() + output.find("state changes", at), "state changes %lf", &s.States);
    std::sscanf(output.c_str() + output.find("uniform uploads", at), "uniform uploads %lf", &s.Uniforms);
    return s;
}

// Level 1 while the bus drives: merged, it stays within 60 draw calls a frame and draws the
// picture the plain path draws (compared by its pixels, both made now, none stored).
TEST(Game, LevelOneDrawsInFewCallsAndLooksAsUnmerged) {
    REQUIRE_GAME();
    fs::path dir = TempDir("game-stats");
    const std::string drive = "150 swipe Up\n";
    std::ofstream(dir / "drive.txt") << drive;
    auto run = [&](const std::string& name, const std::string& flags) {
        return RunGame("--quiet --dt 0.0166667 --frames 170 --size 270x480 --data " + (dir / (name + "-data")).string() +
                       " --script " + (dir / "drive.txt").string() + " --screenshot " + (dir / (name + ".png")).string() +
                       " --stats 10 " + flags);
    };
    GameRun merged = run("merged", "");
    GameRun plain = run("plain", "--no-merge");
    ASSERT_EQ(merged.Code, 0);
    ASSERT_EQ(plain.Code, 0);
    EXPECT_NE(merged.Output.find("render stats frames 161-170:"), std::string::npos) << merged.Output;
    Summary m = ReadSummary(merged.Output), p = ReadSummary(plain.Output);
    ASSERT_GT(m.Draws, 0) << merged.Output;
    EXPECT_LE(m.Draws, 60);
    EXPECT_GT(p.Draws, 5 * m.Draws) << "the plain path draws every mesh twice";
    EXPECT_LT(m.Uniforms * 10, p.Uniforms);
    EXPECT_LT(m.States * 3, p.States);
    EXPECT_LT(m.Triangles, p.Triangles) << "the kept static shadow is not drawn every frame";
    engine::ImageData a = ReadPng(dir / "merged.png"), b = ReadPng(dir / "plain.png");
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_LT(Differing(a, b), a.Width * a.Height / 100);
    EXPECT_GT(Bus(a).second, 30);
    EXPECT_NEAR(Bus(a).first.x, Bus(b).first.x, 2);
    EXPECT_NEAR(Bus(a).first.y, Bus(b).first.y, 2);
}

// The game drawn as it runs (most frames draw again only where the bus, the students, the
// flag and the effects moved) against every frame drawn whole: the same pictures, pixel for
// pixel, just after the first pickup (the student's parts leave their batch: the rest of the
// town must draw in the same order as before), while driving after it and after the won
// arrival (confetti, the camera's flight to its end pose).
TEST(Game, FramesThatDrawOnlyTheirChangesLookAsWholeFrames) {
    REQUIRE_GAME();
    fs::path dir = TempDir("game-changes");
    auto run = [&](const std::string& name, int frames, const std::string& flags) {
        const fs::path shot = dir / (name + ".png");
        GameRun r = RunGame("--quiet --dt 0.016666668 --seed 1 --autopilot --size 270x480 --frames " + std::to_string(frames) +
                            " --data " + (dir / (name + "-data")).string() + " --screenshot " + shot.string() +
                            " --stats 10000 " + flags);
        EXPECT_EQ(r.Code, 0) << r.Output;
        return std::pair{ReadPng(shot), r.Output};
    };
    for (int frames : {142, 420, 950}) {
        const auto [part, partOutput] = run("part-" + std::to_string(frames), frames, "");
        const auto [whole, wholeOutput] = run("whole-" + std::to_string(frames), frames, "--full-frames");
        ASSERT_TRUE(part);
        ASSERT_TRUE(whole);
        int differing = 0;
        for (size_t i = 0; i + 3 < part.Pixels.size(); i += 4) {
            if (part.Pixels[i] != whole.Pixels[i] || part.Pixels[i + 1] != whole.Pixels[i + 1] ||
                part.Pixels[i + 2] != whole.Pixels[i + 2]) {
                ++differing;
            }
        }
        EXPECT_EQ(differing, 0) << "after " << frames << " frames";
        double redrawn = -1;
        const size_t at = partOutput.find("pixels redrawn");
        ASSERT_NE(at, std::string::npos) << partOutput;
        std::sscanf(partOutput.c_str() + at, "pixels redrawn %lf", &redrawn);
        EXPECT_LT(redrawn, 270 * 480 / 2) << "most frames draw only their changes";
        double shown = -1;
        const size_t shownAt = partOutput.find(", shown", at);
        ASSERT_NE(shownAt, std::string::npos) << partOutput;
        std::sscanf(partOutput.c_str() + shownAt, ", shown %lf", &shown);
        EXPECT_LT(shown, 270 * 480 / 2) << "the window keeps its picture: most frames copy in, and draw the UI over, only "
                                           "where the picture or the UI changed";
    }
}

TEST(Game, AStatsCountMustBePositive) {
    REQUIRE_DISPLAY();
    GameRun r = RunGame("--stats=0 --frames 1");
    EXPECT_EQ(r.Code, 2);
    EXPECT_NE(r.Output.find("--stats: the count of frames must be 1 or more, not 0"), std::string::npos) << r.Output;
}

} // namespace
