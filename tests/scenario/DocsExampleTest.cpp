// The example script of docs/headless.md, taken from the page as it stands, plays on the real
// game: every line is accepted, nothing logs an error, and its click restarts the level.

#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/GameRun.h"

namespace scenario {
namespace {

// The first fenced block of the page that holds a `click` line.
std::string ExampleScript() {
    std::ifstream in(SourceDir() / "docs/headless.md");
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("```", 0) == 0) {
            if (inside && block.find(" click ") != std::string::npos) return block;
            inside = !inside;
            block.clear();
            continue;
        }
        if (inside) block += line + "\n";
    }
    return "";
}

TEST(DocsExample, TheHeadlessPagesScriptRunsAsWrittenAndItsClickRestarts) {
    const std::string script = ExampleScript();
    ASSERT_NE(script, "") << "no example script with a click in docs/headless.md";
    GameRun run = Play(FreshDataDir(), script, "--frames 700");
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.End.value("errors", -1), 0);
    for (const auto& e : run.Events) {
        if (e.value("event", "") == "log") {
            EXPECT_NE(e.value("level", ""), "error") << e.dump();
        }
    }
    int clickFrame = -1;
    for (const auto& e : run.Events) {
        if (e.value("event", "") == "input" && e.value("input", "") == "click") clickFrame = e.value("frame", -1);
    }
    ASSERT_GT(clickFrame, 0);
    ASSERT_EQ(run.Levels().size(), 2u) << "the click loads the level again";
    int reloadFrame = -1;
    for (const auto& e : run.Events) {
        if (e.value("event", "") == "level") reloadFrame = e.value("frame", -1);
    }
    EXPECT_EQ(reloadFrame, clickFrame);
    EXPECT_EQ(run.End.value("reason", ""), "quit") << "the script's own quit ends it";
}

} // namespace
} // namespace scenario
