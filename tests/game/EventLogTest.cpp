// The program writes the game's messages, state changes, level loads and end fields to the
// headless event log.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "GameFixture.h"

namespace {

// Starts the real program as a separate process, so these tests see its behaviour through the
// event file alone. Script, save data and events lie in the fixture's temporary folder, which is
// deleted with the fixture.
class EventLogTest : public gametest::GameTest {
protected:
    // Runs the program on the test content's play scene; the events it wrote, one a line.
    std::vector<nlohmann::json> Run(const std::string& script, int frames) {
        const auto scriptFile = folder / "script.txt";
        const auto events = folder / "events.jsonl";
        // The temporary stream closes here, so the script is on disk before the program starts.
        std::ofstream(scriptFile) << script;
        std::filesystem::create_directories(folder / "data");
        const std::string command = std::string(SCHOOLRUN_PROGRAM) + " --headless --quiet --content " +
                                    gametest::ContentRoot().string() + " --scene Scenes/Play --data " + (folder / "data").string() +
                                    " --frames " + std::to_string(frames) + " --script " + scriptFile.string() + " --events " +
                                    events.string();
        // Blocks until the program ends, so the event file is complete when it is read. The result
        // is a wait status, which the macros below take apart.
        const int status = std::system(command.c_str());
        // An EXPECT is used because ASSERT returns without a value, which this function's return
        // type does not allow.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        std::vector<nlohmann::json> lines;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // Keeps the order of the log. Each event of the given kind must have the key, with a string in
    // it.
    static std::vector<std::string> Values(const std::vector<nlohmann::json>& lines, const std::string& event, const std::string& key) {
        std::vector<std::string> v;
        for (const auto& l : lines) {
            if (l["event"] == event) v.push_back(l[key].get<std::string>());
        }
        return v;
    }
};

TEST_F(EventLogTest, APlayedLevelShowsItsLoadStatesMessagesAndEnd) {
    const auto lines = Run("70 swipe Up\n", 700);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Values(lines, "level", "path"), (std::vector<std::string>{"Prefabs/Levels/Level_01"}));
    EXPECT_EQ(Values(lines, "state", "state"), (std::vector<std::string>{"Game", "Run", "Arrive", "End"}));
    const auto types = Values(lines, "message", "type");
    // The trailing spaces in "StartGame " and "Run " belong to the message types and are compared
    // exactly.
    const std::vector<std::string> expected{"LevelLoaded", "StartGame ", "Run ", "RefrshPeople", "RefrshPeople", "LevelComplete"};
    std::vector<std::string> game;
    for (const auto& t : types) {
        // Language messages are left out so that the comparison covers the course of play alone.
        if (t != "ChangeLanguage") game.push_back(t);
    }
    EXPECT_EQ(game, expected);

    const nlohmann::json& end = lines.back();
    ASSERT_EQ(end["event"], "end");
    EXPECT_EQ(end["state"], "End");
    // The number has moved on to 2 although Level_01 is the one level that was loaded.
    EXPECT_EQ(end["level"], 2);
    EXPECT_NEAR(end["distance"].get<double>(), 12.47, 0.05);
    EXPECT_EQ(end["waiting"], 0);
    EXPECT_EQ(end["boarding"], 0);
    EXPECT_EQ(end["aboard"], 2);
    // Asserted first, because the third component is read by index below.
    ASSERT_TRUE(end["bus"].is_array());
    EXPECT_NEAR(end["bus"][2].get<double>(), 12.5, 0.05);
}

TEST_F(EventLogTest, AStateChangeNamesWhereItCameFrom) {
    // Without a swipe the level stays in Game for the rest of the 120 frames, with both students
    // still waiting.
    const auto lines = Run("", 120);
    ASSERT_EQ(Values(lines, "state", "state"), (std::vector<std::string>{"Game"}));
    EXPECT_EQ(Values(lines, "state", "from"), (std::vector<std::string>{"None"}));
    EXPECT_EQ(lines.back()["state"], "Game");
    EXPECT_EQ(lines.back()["waiting"], 2);
}

} // namespace
