// A frame of the shapes scene: drawn, and drawn where the camera says; a swipe moves the bus.

#include <set>

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;
using engine::Color;
using engine::Vec2;
using engine::Vec3;

// No size is passed to the program, so these must equal its own window size; the first test
// asserts that they do.
constexpr int Width = 540, Height = 960;

// The camera of Scenes/Shapes, for the expected screen positions.
Vec2 OnScreen(Vec3 world) {
    // Works the position out in a small world of its own, apart from the program under test. The
    // pose below has to be kept equal to the scene's, or the samples land beside the shapes.
    engine::World w;
    engine::Node* node = w.CreateNode("Main Camera");
    node->SetPosition({0, 8, -10});
    // The camera stands 8 up and 10 back, and the arctangent of 8 / 10 is 38.66 degrees, so it
    // looks straight at the origin.
    node->SetEulerAngles({38.66f, 0, 0});
    engine::Camera* camera = node->AddComponent<engine::Camera>();
    engine::Camera::SetScreenSize(Width, Height);
    Vec3 p = camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

// The red box fails on green and the sky on blue, so the count is left to the bus.
bool Yellow(Color c) { return c.R > 0.75f && c.G > 0.6f && c.B < 0.3f; }

// The fixed step makes frames stand for game time: 60 frames of 0.02 are 1.2 seconds, however fast
// the machine is.
std::string Shapes(int frames, const fs::path& shot) {
    return "--quiet --content " + TestContent().string() + " --scene Scenes/Shapes --dt 0.02 --frames " + std::to_string(frames) +
           " --screenshot " + shot.string();
}

TEST(Frame, TheShapesAreDrawnWhereTheCameraSaysTheyAre) {
    REQUIRE_DISPLAY();
    fs::path dir = TempDir("shapes");
    ASSERT_EQ(RunGame(Shapes(3, dir / "frame.png")).Code, 0);
    engine::ImageData image = ReadPng(dir / "frame.png");
    ASSERT_EQ(image.Width, Width);
    ASSERT_EQ(image.Height, Height);

    std::set<int> colours;
    // Four bytes make a pixel, so this takes every 97th one and stays on its red byte. A row of
    // 540 is no multiple of 97, so the samples shift columns from row to row.
    for (size_t i = 0; i < image.Pixels.size(); i += 4 * 97) {
        colours.insert(image.Pixels[i] << 16 | image.Pixels[i + 1] << 8 | image.Pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u) << "a blank or flat frame";

    struct Case {
        const char* Name;
        Vec3 At;
        bool (*Is)(Color);
    };
    const Case cases[] = {
        {"red box", {-3, 0.5f, 0}, [](Color c) { return c.R > 0.5f && c.G < 0.2f && c.B < 0.2f; }},
        {"blue sphere", {3, 0.5f, 0}, [](Color c) { return c.B > 0.5f && c.R < 0.2f; }},
        {"green ground", {0, 0, -6}, [](Color c) { return c.G > c.R + 0.1f && c.G > c.B + 0.1f; }},
        {"yellow bus", {0, 0.5f, -3}, Yellow},
        // Beyond the ground's far edge, 15 degrees below the horizon.
        {"sky", {0, -45.6f, 190}, [](Color c) { return c.B > 0.8f && c.R < 0.7f; }},
    };
    for (const Case& c : cases) {
        Vec2 p = OnScreen(c.At);
        // Pixel does not check its coordinates, so a point outside the picture has to stop the
        // test here.
        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < Width && p.y < Height) << c.Name;
        Color seen = Pixel(image, static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(c.Is(seen)) << c.Name << " at (" << p.x << ", " << p.y << ") is " << seen.R << " " << seen.G << " " << seen.B;
    }
    // The sun is up and to the side: the box casts a shadow that darkens the ground near it.
    Vec2 ground = OnScreen({0, 0, -6});
    Color lit = Pixel(image, static_cast<int>(ground.x), static_cast<int>(ground.y));
    // Shadow is judged against the lit ground in the same picture: with a lit green of 0.7, ground
    // below 0.42 counts.
    auto [shadowCentre, shadowPixels] = Centroid(image, [&](Color c) { return c.G > c.R && c.G < lit.G * 0.6f && c.B < 0.3f; });
    EXPECT_GT(shadowPixels, 200) << "no shadows on the ground";
}

// Swipes from the script, from keys and from a mouse drag turn the bus to the right.
TEST(Frame, ASwipeMovesTheBusOnScreen) {
    REQUIRE_DISPLAY();
    // Each script starts at frame 5. The drag goes from x 540 to 900 at a constant y, so it can
    // only be read as a swipe to the right.
    const std::pair<const char*, const char*> scripts[] = {
        {"swipe", "5 swipe Right\n"},
        {"key D", "5 key D\n"},
        {"arrow key", "5 key Right\n"},
        {"drag", "5 pointer down 540 1200\n6 pointer move 700 1200\n7 pointer move 900 1200\n8 pointer up 900 1200\n"},
    };
    fs::path dir = TempDir("swipe");
    // Four frames end before any script acts, so this is the bus's place before the turn.
    ASSERT_EQ(RunGame(Shapes(4, dir / "before.png")).Code, 0);
    auto [before, count] = Centroid(ReadPng(dir / "before.png"), Yellow);
    // Centroid gives (0, 0) when nothing matches, so enough yellow must be found before a position
    // is compared.
    ASSERT_GT(count, 500);
    for (auto [name, text] : scripts) {
        // The unnamed stream closes at the end of this statement, so the script is fully written
        // before the program starts. It also replaces the script of the previous case.
        std::ofstream(dir / "input.txt") << text;
        ASSERT_EQ(RunGame(Shapes(60, dir / "after.png") + " --script " + (dir / "input.txt").string()).Code, 0) << name;
        auto [after, n] = Centroid(ReadPng(dir / "after.png"), Yellow);
        ASSERT_GT(n, 500) << name;
        EXPECT_GT(after.x - before.x, 25) << name << ": the bus did not move right";
    }
    // The same 60 frames without input show that the move to the right comes from the swipe and
    // not from driving.
    ASSERT_EQ(RunGame(Shapes(60, dir / "straight.png")).Code, 0);
    auto [straight, n] = Centroid(ReadPng(dir / "straight.png"), Yellow);
    EXPECT_NEAR(straight.x, before.x, 5) << "without a swipe the bus drives straight on";
    // Rows count down from the top, so a bus farther away has a smaller y.
    EXPECT_LT(straight.y, before.y - 5) << "the bus drives away from the camera";
}

TEST(Frame, NoDisplayIsOneClearErrorAndAFailure) {
    fs::path dir = TempDir("nodisplay");
    // Both variables are removed for this one command, so the test needs no display and gives the
    // same result on a machine that has one.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + Program().string() + " --frames 1 > " +
                          (dir / "out.txt").string() + " 2>&1";
    int status = std::system(command.c_str());
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(dir / "out.txt");
    std::string line, all;
    int lines = 0;
    while (std::getline(in, line)) {
        all += line;
        ++lines;
    }
    EXPECT_EQ(lines, 1) << all;
    EXPECT_NE(all.find("display"), std::string::npos) << all;
}

} // namespace

namespace {

// M flips the save's sound switch and saves it at once; a second M flips it back.
TEST(Keys, MTogglesTheSavedSoundSwitch) {
    REQUIRE_DISPLAY();
    fs::path dir = TempDir("sound-key");
    std::ofstream(dir / "input.txt") << "3 key M\n";
    auto soundIn = [&] {
        std::ifstream in(dir / "data/store.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The save is a JSON string inside the JSON file, so its quotes stand there with
        // backslashes. A file that was never written reads as empty text and gives "missing".
        if (text.find("\\\"sound\\\": false") != std::string::npos) return std::string("off");
        if (text.find("\\\"sound\\\": true") != std::string::npos) return std::string("on");
        return std::string("missing");
    };
    std::string run = "--quiet --content " + TestContent().string() + " --scene Scenes/Shapes --frames 5 --data " +
                      (dir / "data").string() + " --script " + (dir / "input.txt").string();
    ASSERT_EQ(RunGame(run).Code, 0);
    EXPECT_EQ(soundIn(), "off");
    // The second run uses the same data directory, so "on" shows that it loaded the "off" saved by
    // the first and flipped it.
    ASSERT_EQ(RunGame(run).Code, 0);
    EXPECT_EQ(soundIn(), "on");
}

} // namespace
