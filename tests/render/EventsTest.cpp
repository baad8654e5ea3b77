// The event log is a service of every host: a window run and a headless run of the same seed,
// fixed step and autopilot write the same game lines (messages, states, levels, the end line
// with its report). Log lines and the start line's host fields are the hosts' own.

#include <nlohmann/json.hpp>

#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;

std::vector<nlohmann::json> GameLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (line.is_discarded() || line.value("event", "") == "log") continue;
        if (line.value("event", "") == "start") {
            for (const char* own : {"host", "dt", "frames"}) line.erase(own);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

TEST(HostEvents, TheWindowWritesTheHeadlessRunsGameLines) {
    REQUIRE_DISPLAY();
    if (!fs::exists(Binary() / "content/Scenes/Main.prefab.json")) GTEST_SKIP() << "the game's scene is not in the build's content";
    // The window boots and takes the first step on a thread of its own unless input comes in
    // the first frame: both ways give the headless run's lines, frame for frame.
    struct Case {
        const char* Name;
        const char* Script; // none: no --script
    } cases[] = {
        {"no input", nullptr},
        {"a swipe in the first frame", "1 swipe Left\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path dir = TempDir("events");
        std::string flags = " --quiet --dt 0.0166666675 --seed 7 --autopilot --frames 300 ";
        if (c.Script) {
            std::ofstream(dir / "input.txt") << c.Script;
            flags += "--script " + (dir / "input.txt").string() + " ";
        }
        ASSERT_EQ(RunGame(flags + "--data " + (dir / "window-data").string() + " --events " + (dir / "window.jsonl").string()).Code, 0);
        ASSERT_EQ(RunGame("--headless" + flags + "--data " + (dir / "headless-data").string() + " --events " +
                          (dir / "headless.jsonl").string())
                      .Code,
                  0);
        const auto window = GameLines(dir / "window.jsonl");
        const auto headless = GameLines(dir / "headless.jsonl");
        ASSERT_GT(headless.size(), 5u) << "the headless run wrote the game's lines";
        int states = 0, inputs = 0;
        for (const auto& line : headless) {
            states += line.value("event", "") == "state";
            inputs += line.value("event", "") == "input";
        }
        EXPECT_GT(states, 0) << "the bus set off within the run";
        EXPECT_EQ(inputs, c.Script ? 1 : 0);
        ASSERT_EQ(window.size(), headless.size());
        for (size_t i = 0; i < window.size(); ++i) EXPECT_EQ(window[i], headless[i]) << "line " << i;
    }
}

} // namespace
