// Every screen of the game, in both languages, on a 9:16 and a 9:19.5 window, read back as a
// player would: each label that the UI draws holds ink of its colour inside its rectangle and
// fits it, and no two shown elements lie on one another unless one is inside the other or the
// content marks it a backdrop. Generic over the UI tree: a label added tomorrow is checked too.

#include <nlohmann/json.hpp>

#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;
using engine::Color;
using Json = nlohmann::json;

#define REQUIRE_GAME()                                                                     \
    REQUIRE_DISPLAY();                                                                     \
    if (!fs::exists(Binary() / "content/Scenes/Main.prefab.json"))                         \
    GTEST_SKIP() << "the game's scene (Scenes/Main) is not in the build's content yet"

// The fixed step of both hosts, written so that both read the same float.
const char* const Step = "--dt 0.016666668 --seed 1";
const char* const LostRoute = "80 swipe Up\n240 swipe Left\n330 swipe Up\n520 swipe Right\n";

std::string BackAndForth() {
    std::string script;
    for (int i = 0; i < 20; ++i) script += std::to_string(80 + i * 130) + (i % 2 ? " swipe Down\n" : " swipe Up\n");
    return script;
}

struct Screen {
    std::string Name;
    std::string Flags;       // --autopilot, or none
    std::string Script;      // timed input, or none
    std::string Message;     // the screen comes this many frames after this message (none: at Frames)
    int After = 0;
    int Frames = 0;          // the headless run's length that must hold the message
};

const Screen AllScreens[] = {
    {"first", "", "", "", 0, 1}, // the first frame the window presents with the game in it
    {"start", "", "", "", 0, 150},
    {"driving", "--autopilot", "", "RefrshPeople", 20, 1200},
    {"complete", "--autopilot", "", "LevelComplete", 52, 1200},
    {"timeout", "", BackAndForth(), "TimeOut", 52, 2800},
    {"lost", "", LostRoute, "LoseStudent", 52, 800},
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.Name; }

struct Window {
    const char* Size;
    int Width, Height;
};
const Window Windows[] = {{"540x960", 540, 960}, {"432x936", 432, 936}};
const char* const Languages[] = {"English", "ChineseSimplified"};

fs::path WriteScript(const fs::path& dir, const Screen& s) {
    fs::path file = dir / (s.Name + ".txt");
    std::ofstream(file) << s.Script;
    return file;
}

// The frame at which the screen shows, from a headless run of the same input.
int ScreenFrame(const fs::path& dir, const Screen& s) {
    if (s.Message.empty()) return s.Frames;
    fs::path events = dir / (s.Name + "-events.jsonl");
    std::string args = "--headless --quiet " + std::string(Step) + " --frames " + std::to_string(s.Frames) + " --data " +
                       (dir / (s.Name + "-headless")).string() + " --events " + events.string() + " " + s.Flags;
    if (!s.Script.empty()) args += " --script " + WriteScript(dir, s).string();
    EXPECT_EQ(RunGame(args).Code, 0);
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
        Json e = Json::parse(line, nullptr, false);
        if (e.is_object() && e.value("event", "") == "message" && e.value("type", "") == s.Message) return e.value("frame", 0) + s.After;
    }
    ADD_FAILURE() << "no \"" << s.Message << "\" in " << s.Frames << " frames";
    return 0;
}

struct Element {
    std::string Path, Kind, Text;
    Color Colour;
    float X, Y, W, H;
    bool Backdrop, Fits;
};

std::vector<Element> ReadReport(const fs::path& file) {
    std::vector<Element> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_object() || !j.value("screenSpace", false)) continue;
        const Json& c = j["color"];
        const Json& r = j["rect"];
        out.push_back({j["path"], j["kind"], j["text"], Color{c[0], c[1], c[2], c[3]}, r[0], r[1], r[2], r[3], j["backdrop"], j["fits"]});
    }
    return out;
}

bool Inside(const std::string& path, const std::string& ancestor) { return path.size() > ancestor.size() && path.rfind(ancestor + "/", 0) == 0; }

float Overlap(const Element& a, const Element& b) {
    float w = std::min(a.X + a.W, b.X + b.W) - std::max(a.X, b.X);
    float h = std::min(a.Y + a.H, b.Y + b.H) - std::max(a.Y, b.Y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Covers(const Element& outer, const Element& inner) {
    return outer.X <= inner.X && outer.Y <= inner.Y && outer.X + outer.W >= inner.X + inner.W && outer.Y + outer.H >= inner.Y + inner.H;
}

// Pixels inside the element's rectangle within a small distance of the colour.
int Ink(const engine::ImageData& image, const Element& e, Color want) {
    int n = 0;
    int x0 = std::max(0, static_cast<int>(e.X)), x1 = std::min(image.Width, static_cast<int>(e.X + e.W + 1));
    int y0 = std::max(0, static_cast<int>(e.Y)), y1 = std::min(image.Height, static_cast<int>(e.Y + e.H + 1));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Color p = Pixel(image, x, y);
            n += std::abs(p.R - want.R) < 0.1f && std::abs(p.G - want.G) < 0.1f && std::abs(p.B - want.B) < 0.1f;
        }
    }
    return n;
}

void CheckScreen(const std::vector<Element>& ui, const engine::ImageData& image) {
    int labels = 0;
    for (size_t i = 0; i < ui.size(); ++i) {
        const Element& e = ui[i];
        if (e.Kind != "Text" || e.Text.find_first_not_of(' ') == std::string::npos || e.Colour.A < 0.95f) continue;
        ++labels;
        EXPECT_TRUE(e.Fits) << e.Path << " (\"" << e.Text << "\") does not fit its rectangle";
        // What the label's colour looks like under the backdrops drawn after it.
        Color want = e.Colour;
        for (size_t j = i + 1; j < ui.size(); ++j) {
            const Element& over = ui[j];
            if (!over.Backdrop || !Covers(over, e)) continue;
            float a = over.Colour.A;
            want = {want.R * (1 - a) + over.Colour.R * a, want.G * (1 - a) + over.Colour.G * a, want.B * (1 - a) + over.Colour.B * a, 1};
        }
        EXPECT_GE(Ink(image, e, want), 12) << e.Path << " (\"" << e.Text << "\") has no ink of its colour in its rectangle";
    }
    EXPECT_GT(labels, 0) << "no label drawn";
    for (size_t i = 0; i < ui.size(); ++i) {
        for (size_t j = i + 1; j < ui.size(); ++j) {
            const Element &a = ui[i], &b = ui[j];
            if (a.Colour.A < 0.05f || b.Colour.A < 0.05f || a.Backdrop || b.Backdrop) continue;
            if (Inside(a.Path, b.Path) || Inside(b.Path, a.Path)) continue;
            EXPECT_LT(Overlap(a, b), 1.0f) << a.Path << " and " << b.Path << " lie on one another";
        }
    }
}

void CheckEveryWindowAndLanguage(const Screen& screen) {
    fs::path dir = TempDir("screen-" + screen.Name);
    const int frame = ScreenFrame(dir, screen);
    ASSERT_GT(frame, 0);
    for (const Window& window : Windows) {
        for (const char* language : Languages) {
            const std::string name = screen.Name + "-" + window.Size + "-" + language;
            SCOPED_TRACE(name);
            fs::path png = dir / (name + ".png"), report = dir / (name + ".jsonl");
            std::string args = "--quiet " + std::string(Step) + " --draw-last --frames " + std::to_string(frame) + " --size " +
                               window.Size + " --language " + language + " --data " + (dir / (name + "-data")).string() +
                               " --screenshot " + png.string() + " --ui-report " + report.string() + " " + screen.Flags;
            if (!screen.Script.empty()) args += " --script " + WriteScript(dir, screen).string();
            ASSERT_EQ(RunGame(args).Code, 0);
            engine::ImageData image = ReadPng(png);
            ASSERT_TRUE(image);
            ASSERT_EQ(image.Width, window.Width);
            CheckScreen(ReadReport(report), image);
        }
    }
}

class Screens : public testing::TestWithParam<Screen> {};

TEST_P(Screens, EveryLabelReadsAndNothingLiesOnAnother) {
    REQUIRE_GAME();
    CheckEveryWindowAndLanguage(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Game, Screens, testing::ValuesIn(AllScreens), [](const auto& info) { return info.param.Name; });

} // namespace
