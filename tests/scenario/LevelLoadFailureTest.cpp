// The real game with a level file that does not load: the run ends with exit code 1 and the
// one line that names the file and the place, whatever the game does with its debug log, and
// no run waits for a level that never comes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/scenario/GameRun.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int Code = -1;
    std::string Err;
    std::string Events;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the built content with the first level replaced.
fs::path ContentWithLevel(const fs::path& scratch, const std::string& level) {
    const fs::path content = scratch / "content";
    fs::remove_all(content);
    fs::copy(scenario::BinaryDir() / "content", content, fs::copy_options::recursive);
    std::ofstream(content / "Prefabs/Levels/Level_01.prefab.json", std::ios::binary | std::ios::trunc) << level;
    return content;
}

Outcome RunGame(const fs::path& scratch, const fs::path& content, const std::string& flags) {
    const std::string command = "'" + scenario::Program().string() + "' --headless --seed 3 --content '" + content.string() +
                                "' --data '" + (scratch / "save").string() + "' --language English --events '" +
                                (scratch / "events.jsonl").string() + "' " + flags + " 2>'" + (scratch / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(scratch / "err.txt"), ReadAll(scratch / "events.jsonl")};
}

TEST(LevelLoadFailure, AHeadlessRunEndsWithOneAndTheLineThatNamesTheFile) {
    const fs::path scratch = scenario::FreshDataDir();
    struct Case {
        const char* Name;
        std::string Level;
        std::string Line;
    };
    const Case cases[] = {
        {"syntax error", "{\"name\": \"Level_01\",\n \"children\": [}",
         "Prefabs/Levels/Level_01.prefab.json: line 2, column 15: syntax error"},
        {"number overflow", "{\"name\": \"Level_01\", \"position\": [1e400, 0, 0]}",
         "Prefabs/Levels/Level_01.prefab.json: line 1, column 35: number overflow parsing '1e400'"},
        {"no bus", "{\"name\": \"Level_01\"}", "关卡缺少节点: Prefabs/Levels/Level_01 has no \"SchoolBus\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const fs::path content = ContentWithLevel(scratch, c.Level);
        // --autopilot with no --frames used to wait for the level for ever.
        for (const std::string& flags : {std::string("--frames 600"), std::string("--autopilot")}) {
            const Outcome o = RunGame(scratch, content, flags);
            EXPECT_EQ(o.Code, 1) << flags << "\n" << o.Err;
            // The game turns its debug log off at boot; the error still reaches standard error.
            EXPECT_NE(o.Err.find("[error] " + c.Line), std::string::npos) << flags << "\n" << o.Err;
            // And the run's last line on standard error is the reason it ended.
            EXPECT_NE(o.Err.find("schoolrun: " + c.Line), std::string::npos) << flags << "\n" << o.Err;
            EXPECT_NE(o.Events.find("\"reason\":\"error\""), std::string::npos) << flags;
        }
    }
}

} // namespace
