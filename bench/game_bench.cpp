// A frame of the real game while the bus drives: level 2 with every student waiting, and
// generated stress towns of growing size (the frame should grow linearly with the town).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/Registration.h"
#include "data/GameData.h"
#include "engine/content/LayerSettings.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "frame/StaticState.h"
#include "game/GameControl.h"
#include "tools/LevelImporter.h"

namespace fs = std::filesystem;

namespace {

constexpr float Step = 1.0f / 60;

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("schoolrun-bench-" + std::to_string(getpid())) / name;
    fs::create_directories(dir);
    return dir;
}

// The game booted on a content folder with the saved level, stepped until the bus drives.
class DrivingGame {
public:
    DrivingGame(const fs::path& content, int level) {
        engine::Log::SetConsole(false);
        Frame::StaticState::ResetAllForTests();
        Frame::GameData::DestroyInstance();
        engine::Resources::SetRoot(content);
        engine::Resources::ClearCache();
        engine::LoadLayerSettings();
        RegisterSchoolRunTypes();
        engine::KeyValueStore::SetDefault(engine::KeyValueStore::Open(Scratch("save-" + std::to_string(level))));
        Frame::GameData::Instance().JsonData().PlayerData.level = level;
        Frame::GameData::Instance().SaveJson();
        ok = engine::LoadScene(world, "Scenes/Main");
        Restart();
    }
    ~DrivingGame() {
        Frame::StaticState::ResetAllForTests();
        Frame::GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(nullptr);
    }

    // Loads the level again and drives off as soon as the bus has arrived.
    void Restart() {
        GameControl* control = GameControl::Instance();
        if (!ok || !control) return;
        control->LoadLevel();
        for (int i = 0; i < 2000 && control->gameState() != GameState::Game; ++i) world.Step(Step);
        waiting = control->students.size();
        world.GetService<engine::InputSystem>().InjectSwipe("Up");
        world.Step(Step);
    }

    bool Driving() const {
        GameControl* control = GameControl::Instance();
        return control && control->gameState() == GameState::Run && control->students.size() == waiting;
    }

    bool ok = false;
    size_t waiting = 0;
    engine::World world;
};

void Drive(benchmark::State& state, DrivingGame& game) {
    if (!game.ok || !game.Driving()) {
        state.SkipWithError("the game did not start driving");
        return;
    }
    for (auto _ : state) {
        game.world.Step(Step);
        if (!game.Driving()) {
            state.PauseTiming();
            game.Restart();
            state.ResumeTiming();
        }
    }
    state.counters["waiting"] = static_cast<double>(game.waiting);
}

void BM_Level2DrivingFrame(benchmark::State& state) {
    DrivingGame game(SCHOOLRUN_BENCH_CONTENT, 2);
    Drive(state, game);
}
BENCHMARK(BM_Level2DrivingFrame)->Unit(benchmark::kMicrosecond);

// The game's content with a generated town as level 1 (the display font too: the main
// scene's canvas names it).
fs::path StressContent(int roads, int students) {
    fs::path content = Scratch("stress-" + std::to_string(roads));
    fs::remove_all(content);
    fs::create_directories(content);
    for (const auto& entry : fs::directory_iterator(SCHOOLRUN_BENCH_CONTENT)) {
        fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive);
    }
    std::ofstream(content / "Prefabs/Levels/Level_01.prefab.json")
        << tools::LevelPrefabText(tools::StressTown(roads, students));
    return content;
}

void BM_StressTownDrivingFrame(benchmark::State& state) {
    const int roads = static_cast<int>(state.range(0));
    DrivingGame game(StressContent(roads, roads / 5), 1);
    Drive(state, game);
    state.SetComplexityN(roads);
}
BENCHMARK(BM_StressTownDrivingFrame)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
