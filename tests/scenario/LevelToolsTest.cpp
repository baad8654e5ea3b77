// The level tools on the shipped content and on small broken towns: the importer's output is
// what is committed, the validator says what is wrong and where, the solver's plans.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "tests/scenario/ToolsFixture.h"
#include "tools/LevelImporter.h"
#include "tools/Solver.h"
#include "tools/Validator.h"

namespace scenario {
namespace {

// Binary mode keeps line endings as stored, since callers compare whole texts. A file that can't
// be opened gives an empty string rather than an exception, so it shows up as a failed comparison
// or a refused map.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

tools::TownMap Town(std::vector<std::string> rows) {
    tools::TownMap map;
    map.Name = "Test";
    map.Rows = std::move(rows);
    return map;
}

// One value in each of the first two braces, the second a fifth of the first: Budget(100) is
// {100}, {20}, 1. That is enough for the single level that Validate checks.
tools::LevelBudgets Budget(float distance) { return {{distance}, {distance / 5}, 1}; }

// Goes through text on purpose: the JSON is dumped and parsed like a prefab file, so a test can
// break any part of the document beforehand. The name "Test" passed here is what expected problems
// such as "Test: NPC: missing node" begin with.
tools::LevelReport Validate(const nlohmann::ordered_json& prefab, const tools::LevelBudgets& budgets) {
    auto parsed = engine::Prefab::Parse(prefab.dump(), "Test.prefab.json");
    return tools::ValidateLevel(parsed.get(), "Test", 1, budgets);
}

// A substring search over all problems, so a test passes even when one broken thing causes further
// complaints. An empty list gives false.
bool Mentions(const tools::LevelReport& report, const std::string& fragment) {
    for (const auto& p : report.Problems) {
        if (p.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Four crossings round one block; the student on the far side.
const std::vector<std::string> Loop = {
    "#####",
    "#S..#",
    "#.#.#",
    "#..H#",
    "#.###",
    "#B###",
    "#####",
};

using LevelToolsTest = ToolsTest;

// Regenerates each level in memory and compares the whole text, so even a change of spacing or key
// order in the importer fails here until the committed prefabs are regenerated.
TEST_F(LevelToolsTest, TheCommittedLevelsAreWhatTheirMapsGive) {
    for (const char* name : {"Level_01", "Level_02"}) {
        auto map = tools::ParseTownMap(ReadText(SourceDir() / "tools" / "levels" / (std::string(name) + ".json")), name);
        ASSERT_TRUE(map) << name;
        EXPECT_EQ(tools::LevelPrefabText(*map), ReadText(SourceDir() / "content" / "Prefabs" / "Levels" / (std::string(name) + ".prefab.json")))
            << name << ": run `cmake --build --preset default --target levels`";
    }
}

// Budgets come from the main scene itself, so changing them there can fail this test without any
// level having changed.
TEST_F(LevelToolsTest, EveryShippedLevelPassesWithinItsBudget) {
    std::vector<std::string> problems;
    tools::LevelBudgets budgets = tools::ReadBudgets((SourceDir() / "content" / "Scenes" / "Main.prefab.json").string(), problems);
    EXPECT_TRUE(problems.empty());
    auto reports = tools::ValidateLevels(2, budgets);
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& r : reports) {
        for (const auto& p : r.Problems) ADD_FAILURE() << p;
        EXPECT_GT(r.PlanDistance, 0) << r.Path;
    }
    // Level 1 leaves room for a detour; level 2 needs a good route.
    EXPECT_LE(reports[0].PlanDistance, 0.7f * reports[0].Budget);
    // With the 90 and 78 units that the play-through tests expect as budgets, level 1's plan may
    // be at most 63 long and level 2's must lie between 54.6 and 78.
    EXPECT_GE(reports[1].PlanDistance, 0.7f * reports[1].Budget);
    EXPECT_LE(reports[1].PlanDistance, reports[1].Budget);
}

TEST_F(LevelToolsTest, TheShippedTownsHaveTheirShape) {
    for (const char* name : {"Level_01", "Level_02"}) {
        auto map = tools::ParseTownMap(ReadText(SourceDir() / "tools" / "levels" / (std::string(name) + ".json")), name);
        ASSERT_TRUE(map);
        int students = 0, crossings = 0, junctions = 0, deadEnds = 0;
        for (int r = 0; r < map->Height(); ++r) {
            for (int c = 0; c < map->Width(); ++c) {
                if (!map->IsRoad(c, r)) continue;
                students += map->At(c, r) == tools::Cell::Student;
                // Adds up the four yes/no answers, giving 0 to 4 open sides. Straight pieces and
                // bends both have 2 and are counted nowhere below. A road cell on the map's edge
                // asks about column -1 or Width, or the same for rows, so IsRoad has to accept
                // coordinates outside the map.
                int ways = map->IsRoad(c - 1, r) + map->IsRoad(c + 1, r) + map->IsRoad(c, r - 1) + map->IsRoad(c, r + 1);
                crossings += ways == 4;
                junctions += ways == 3;
                deadEnds += ways == 1;
            }
        }
        // The name is turned into a std::string first because comparing two char pointers with ==
        // would compare addresses, not letters.
        EXPECT_GE(students, std::string(name) == "Level_01" ? 3 : 5) << name;
        EXPECT_GE(crossings + junctions, 3) << name;
        EXPECT_GE(junctions, 1) << name;
        EXPECT_GE(deadEnds, 1) << name;
    }
}

TEST_F(LevelToolsTest, TheSolverNeverTouchesTheSchoolEarly) {
    // The student lies beyond the school on the top street: the plan goes round the block.
    auto report = Validate(tools::BuildLevelPrefab(Town({"#######", "#S.H.B#", "#.###.#", "#.....#", "#######"})), Budget(100));
    EXPECT_TRUE(report.Problems.empty()) << (report.Problems.empty() ? "" : report.Problems[0]);
    // From B the plan goes 2 cells down, 4 left, 2 up to the student and 2 right to the school: 10
    // cells of 2 units make 20. The short way left along the top street would meet H before S.
    EXPECT_FLOAT_EQ(report.PlanDistance, 20);
    // Road pieces are named by row, then column, both from zero: Road_01_05 is the cell of B,
    // where the plan has to turn down.
    EXPECT_NE(report.Plan.find("Down at Road_01_05"), std::string::npos) << report.Plan;
}

// Each case takes a sound level, damages one thing in its JSON and expects the matching message.
// The paths and array positions used in the edits follow the importer's output, so a new component
// order or node name there means updating the cases.
TEST_F(LevelToolsTest, TheValidatorSaysWhatIsWrongAndWhere) {
    struct Case {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> breakIt;
        const char* expected;
    };
    // The explicit reference return type matters: without it the lambda would return a copy and
    // the edits would never reach the level. A name that isn't found throws, so a renamed node
    // stops the test instead of leaving the level undamaged.
    auto child = [](nlohmann::ordered_json& node, const std::string& name) -> nlohmann::ordered_json& {
        for (auto& c : node["children"]) {
            if (c["name"] == name) return c;
        }
        throw std::runtime_error("no child " + name);
    };
    std::vector<Case> cases = {
        {"no students' node",
         [&](auto& l) {
             auto& kids = l["children"];
             // Goes by index because erase takes a position here. The size is read again on each
             // pass, so the index stays in range after the array shrinks.
             for (size_t i = 0; i < kids.size(); ++i) {
                 if (kids[i]["name"] == "NPC") kids.erase(i);
             }
         },
         "Test: NPC: missing node"},
        {"a clock shown at load", [&](auto& l) { child(l, "TimeColock")["active"] = true; }, "TimeColock: must be inactive"},
        {"a marker without its axis", [&](auto& l) { child(l, "Road")["children"][0]["children"][0]["name"] = "lane"; },
         "holds none of \"x\", \"z\", \"cross\""},
        {"a student without jt", [&](auto& l) { child(child(l, "NPC")["children"][0], "jt")["name"] = "arrow"; }, "needs a child \"jt\""},
        {"a road out of town",
         [&](auto& l) {
             auto& blocks = child(l, "Obstacles")["children"];
             // Block_06_01 is the wall right below the bus's cell in Loop (row 5, column 1).
             // Taking it away leaves Road_05_01 open downwards with no road after it.
             for (size_t i = 0; i < blocks.size(); ++i) {
                 if (blocks[i]["name"] == "Block_06_01") blocks.erase(i);
             }
         },
         "Road_05_01: the road is open to the Down but no road piece follows"},
        {"a bus without its start marker",
         [&](auto& l) { child(l, "SchoolBus")["components"][1]["StartPos"] = nullptr; }, "SchoolBus/CarControl/StartPos: not set"},
        {"a start marker away from the bus",
         [&](auto& l) { child(l, "SchoolBus")["components"][1]["StartPos"] = "Road/Road_01_01/cross"; },
         "the start marker is not under the bus"},
        {"a student without its relay", [&](auto& l) { child(l, "NPC")["children"][0]["children"][0]["components"][2]["aniEventManager"] = nullptr; },
         "NPC/Student_1/Student/StudentControl: needs its animator and aniEventManager set"},
        {"a school without its trigger", [&](auto& l) { child(child(l, "Env"), "School")["tag"] = "Untagged"; },
         "Env/School: needs a trigger volume tagged \"School\""},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one case's damage can't produce the next one's message.
        auto level = tools::BuildLevelPrefab(Town(Loop));
        c.breakIt(level);
        auto report = Validate(level, Budget(100));
        EXPECT_TRUE(Mentions(report, c.expected)) << c.what << "\n" << (report.Problems.empty() ? "no problems" : report.Problems[0]);
    }
    // The counter-check: the undamaged town reports nothing, so the messages above come from the
    // edits and not from the town.
    EXPECT_TRUE(Validate(tools::BuildLevelPrefab(Town(Loop)), Budget(100)).Problems.empty());
}

TEST_F(LevelToolsTest, UnwinnableLevelsAndShortBudgetsFail) {
    // The student's cell has walls on all four sides while the school can be reached, and 100
    // units are plenty, so only the pick-up can fail.
    auto walled = Validate(tools::BuildLevelPrefab(Town({"#####", "#S#H#", "###.#", "#B..#", "#####"})), Budget(100));
    EXPECT_TRUE(Mentions(walled, "no drive picks up every student"));
    // Any winning drive in Loop needs 8 cells, 4 up to the student and 4 more to the school. That
    // is 16 units, far over 6.
    auto tight = Validate(tools::BuildLevelPrefab(Town(Loop)), Budget(6));
    EXPECT_TRUE(Mentions(tight, "longer than the budget"));
    // With both lists empty, the report has to name each missing setting, not stop at the first.
    tools::LevelBudgets none{{}, {}, 0};
    auto unconfigured = Validate(tools::BuildLevelPrefab(Town(Loop)), none);
    EXPECT_TRUE(Mentions(unconfigured, "GameConfig.LevelDis"));
    EXPECT_TRUE(Mentions(unconfigured, "GameConfig.cameraArgs"));
}

TEST_F(LevelToolsTest, BadMapsAreRefusedWithThePlace) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Row and cell positions in the messages count from zero: /map/1 is the second row, and column
    // 2 of "#B?#" is its third character. JSON syntax places count from one: column 23 is where
    // 1e999 starts, a number too large for a double.
    for (Case c : {Case{R"({"name": "A", "map": ["#B#", "#H"]})", "m.json: /map/1: every row needs 3 cells"},
                   Case{R"({"name": "A", "map": ["#B?#"]})", "m.json: /map/0: unknown cell '?' at column 2"},
                   Case{R"({"name": "A", "map": ["#..#"]})", "needs exactly one bus start"},
                   Case{R"({"name": "A", "heading": "North", "map": ["B.H"]})", "/heading"},
                   // A syntax error is one line with the place, not "not a JSON object".
                   Case{"{\"name\": \"A\",\n  \"map\": [\"B.H\" \"x\"]}", "m.json: line 2, column 19: syntax error"},
                   Case{R"(["B.H"])", "m.json: /: expected an object, found array"},
                   Case{R"({"name": "A", "cell": 1e999, "map": ["B.H"]})", "m.json: line 1, column 23: number overflow"}}) {
        engine::LogCapture log;
        EXPECT_FALSE(tools::ParseTownMap(c.text, "m.json")) << c.text;
        EXPECT_TRUE(log.Contains(c.expected)) << c.text;
    }
}

// Town maps beyond the documented size are refused, with one line, before anything is built.
TEST_F(LevelToolsTest, OversizedMapsAreRefusedBeforeTheyAreBuilt) {
    // Builds a map that is valid apart from its size: the first row carries the one bus start and
    // a school, the rest is road. It writes the first two cells of row 0, so cols must be at least
    // 2.
    auto map = [](int rows, int cols) {
        std::string text = R"({"name": "Big", "map": [)";
        for (int r = 0; r < rows; ++r) {
            std::string row(static_cast<size_t>(cols), '.');
            if (r == 0) row[0] = 'B', row[1] = 'H';
            text += (r ? ", \"" : "\"") + row + "\"";
        }
        return text + "]}";
    };
    struct Case {
        std::string Text;
        const char* Expected;
    };
    // The expected texts spell out the limits, so changing either constant means changing them
    // too. The third text is only spaces: it gets the size message, not a syntax error, only if
    // the length is checked before parsing.
    const Case cases[] = {
        {map(tools::MaxTownMapSide + 1, 4), "m.json: /map: 65 rows; a town map has at most 64"},
        {map(3, tools::MaxTownMapSide + 1), "m.json: /map/0: 65 cells; a row has at most 64"},
        {std::string(tools::MaxTownMapBytes + 1, ' '), "m.json: the file is 1048577 bytes; a town map is at most 1048576"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(tools::ParseTownMap(c.Text, "m.json"));
        // An assertion that ends the test, because the next line reads Lines()[0].
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(c.Expected)) << log.Lines()[0].Text;
    }
    // The limits are inclusive: 64 rows of 64 cells must still be read.
    EXPECT_TRUE(tools::ParseTownMap(map(tools::MaxTownMapSide, tools::MaxTownMapSide), "m.json")) << "the largest map still reads";

    // The generator on a 3000 x 3000 map (once 24 GB): one line and exit 1, before reading it.
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing a file.
    const fs::path big = fs::temp_directory_path() / ("levelgen-big-" + std::to_string(::getpid()) + ".json");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator is started on it.
    std::ofstream(big) << map(3000, 3000);
    const std::string command = std::string(LEVELGEN_PROGRAM) + " '" + big.string() + "' /dev/null 2>'" + big.string() + ".err'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status on POSIX, and the exit code has to be taken out of it.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // The size follows from the lambda above: 3000 rows of 3002 bytes with quotes, 2999 separators
    // of 2 bytes, 24 bytes before the rows and 2 after make 9012024.
    EXPECT_EQ(ReadText(fs::path(big.string() + ".err")),
              "levelgen: " + big.string() + ": the file is 9012024 bytes; a town map is at most 1048576 bytes and 64 cells a side\n");
    fs::remove(big);
    fs::remove(big.string() + ".err");
}

} // namespace
} // namespace scenario

namespace scenario {
namespace {

// The road count may exceed the request by less than 600, while the student count must be exact.
// The loaded level is then compared with the map: one child under NPC per student and one under
// Road per road cell.
TEST_F(LevelToolsTest, TheStressTownHasTheWantedSizeAndLoads) {
    tools::TownMap town = tools::StressTown(5000, 1000);
    int roads = 0, students = 0;
    for (int r = 0; r < town.Height(); ++r) {
        for (int c = 0; c < town.Width(); ++c) {
            roads += town.IsRoad(c, r);
            students += town.At(c, r) == tools::Cell::Student;
        }
    }
    EXPECT_GE(roads, 5000);
    EXPECT_LT(roads, 5600);
    EXPECT_EQ(students, 1000);
    auto prefab = engine::Prefab::Parse(tools::BuildLevelPrefab(town).dump(), "Stress.prefab.json");
    ASSERT_TRUE(prefab);
    engine::World world;
    engine::Node* level = prefab->Instantiate(world, nullptr);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Find("NPC")->ChildCount(), 1000u);
    EXPECT_EQ(level->Find("Road")->ChildCount(), static_cast<size_t>(roads));
}

} // namespace
} // namespace scenario
