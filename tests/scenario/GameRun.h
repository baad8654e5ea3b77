#pragma once
// Runs the schoolrun program headless on the shipped content, with a fresh save folder, and
// reads its event lines back: the scenario tests play the real game from the outside.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace scenario {

struct GameRun {
    int Code = -1;
    std::vector<nlohmann::json> Events;
    nlohmann::json End;

    // How many "message" lines carry this type (exactly, blanks included).
    int Messages(const std::string& type) const {
        int n = 0;
        for (const auto& e : Events) n += e.value("event", "") == "message" && e.value("type", "") == type;
        return n;
    }
    // The frame of the first message of this type, or -1.
    int FirstMessage(const std::string& type) const {
        for (const auto& e : Events) {
            if (e.value("event", "") == "message" && e.value("type", "") == type) return e.value("frame", -1);
        }
        return -1;
    }
    std::vector<std::string> Levels() const {
        std::vector<std::string> paths;
        for (const auto& e : Events) {
            if (e.value("event", "") == "level") paths.push_back(e.value("path", ""));
        }
        return paths;
    }
    const nlohmann::json& Report() const { return End.at("report"); }
    bool Playing(const std::string& clip) const {
        for (const auto& c : Report().at("playing")) {
            if (c == clip) return true;
        }
        return false;
    }
};

inline std::filesystem::path SourceDir() {
    const char* s = std::getenv("SCHOOLRUN_SOURCE");
    return s ? s : ".";
}

// The build folder: from the environment, else three folders above this test program
// (<build>/tests/scenario/scenario_tests).
inline std::filesystem::path BinaryDir() {
    if (const char* b = std::getenv("SCHOOLRUN_BINARY")) return b;
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("build/default") : self.parent_path().parent_path().parent_path();
}

inline std::filesystem::path Program() { return BinaryDir() / "app" / "schoolrun"; }

// A save folder of its own for the running test, emptied.
inline std::filesystem::path FreshDataDir(const std::string& tag = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info ? info->test_suite_name() : "run") + "." + (info ? info->name() : "x") + tag;
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    // One folder per build tree too: two checkouts running their tests at once do not meet.
    const auto tree = std::to_string(std::hash<std::string>{}(BinaryDir().string()));
    auto dir = std::filesystem::temp_directory_path() / ("schoolrun-scenario-" + tree) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Runs the game; `script` holds the input lines ("80 swipe Up"), `flags` extra flags.
inline GameRun Play(const std::filesystem::path& data, const std::string& script, const std::string& flags,
                    const std::string& language = "English") {
    std::filesystem::path scriptFile = data / "input.txt";
    std::ofstream(scriptFile) << script;
    std::string command = "'" + Program().string() + "' --headless --quiet --seed 7 --content '" + (BinaryDir() / "content").string() +
                          "' --data '" + (data / "save").string() + "' --language " + language + " --script '" + scriptFile.string() +
                          "' --events - " + flags;
    GameRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    std::string line;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) {
        line += buf;
        if (line.empty() || line.back() != '\n') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        line.clear();
        if (j.is_discarded()) continue;
        if (j.value("event", "") == "end") run.End = j;
        run.Events.push_back(std::move(j));
    }
    int status = pclose(pipe);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The level number in the save document, or 0 when nothing was saved.
inline int SavedLevel(const std::filesystem::path& data) {
    std::ifstream in(data / "save" / "store.json");
    if (!in) return 0;
    auto store = nlohmann::json::parse(in, nullptr, false);
    if (store.is_discarded() || !store.contains("Data")) return 0;
    auto doc = nlohmann::json::parse(store["Data"].get<std::string>(), nullptr, false);
    return doc.is_discarded() ? 0 : doc["PlayerData"].value("level", 0);
}

} // namespace scenario
