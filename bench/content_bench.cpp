// Prefab instantiation: the object pool and level loads copy templates of up to a few hundred
// nodes; a 200-node copy should take well under a millisecond.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Its five fields differ in type (float, int, string, vector and node reference), so a copy
// exercises each kind.
class Marker : public Component {
public:
    ENGINE_COMPONENT(Marker)
    float Speed = 0;
    int Index = 0;
    std::string Label;
    Vec3 Offset{0, 0, 0};
    Ref<Node> Next;

    // The strings are the keys used in the JSON below, and "BenchMarker" is the type name written
    // there. Each benchmark calls this before parsing.
    static void RegisterType() {
        ComponentRegistry::Register<Marker>("BenchMarker")
            .Field("speed", &Marker::Speed)
            .Field("index", &Marker::Index)
            .Field("label", &Marker::Label)
            .Field("offset", &Marker::Offset)
            .Field("next", &Marker::Next);
    }
};

// A root with 9 groups of 22 nodes: 200 nodes, each with a component of five fields, one of
// them a reference to a sibling.
std::string TwoHundredNodes() {
    Json root{{"name", "Level"}, {"children", Json::array()}};
    // Env completes the count: 1 root + 1 Env + 9 groups of (1 + 21 items) = 200. The component
    // sits on the 189 items, not on the root, Env or the groups.
    root["children"].push_back(Json{{"name", "Env"}});
    for (int g = 0; g < 9; ++g) {
        Json group{{"name", "Group" + std::to_string(g)}, {"position", {g, 0, 0}}, {"children", Json::array()}};
        for (int i = 0; i < 21; ++i) {
            // Paths start below the root, as in "Group0/Item1". The remainder closes the ring:
            // item 20 refers to Item0, so every reference has a target.
            std::string next = "Group" + std::to_string(g) + "/Item" + std::to_string((i + 1) % 21);
            group["children"].push_back(Json{
                {"name", "Item" + std::to_string(i)},
                {"tag", "Student"},
                {"position", {0, 0, i}},
                {"rotation", {0, 90, 0}},
                {"components",
                 {{{"type", "BenchMarker"}, {"speed", 1.5}, {"index", i}, {"label", "x"}, {"offset", {1, 2, 3}}, {"next", next}}}}});
        }
        root["children"].push_back(group);
    }
    return root.dump();
}

void BM_InstantiatePrefab200(benchmark::State& state) {
    Log::SetConsole(false);
    Marker::RegisterType();
    World world;
    auto prefab = Prefab::Parse(TwoHundredNodes(), "bench.prefab.json");
    // The benchmark's name and its counter promise 200 nodes, so a prefab of another size stops it
    // instead of giving a misleading time.
    if (!prefab || prefab->NodeCount() != 200) {
        state.SkipWithError("the bench prefab did not load");
        return;
    }
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(prefab->Instantiate(world, nullptr));
        // Copies pile up in the world, so after 50 of them, 10,000 nodes, the scene is emptied
        // with the timer stopped. The step after it passes zero time.
        if (++made == 50) {
            state.PauseTiming();
            world.ClearScene();
            world.Step(0);
            made = 0;
            state.ResumeTiming();
        }
    }
    state.counters["nodes"] = 200;
}
BENCHMARK(BM_InstantiatePrefab200)->Unit(benchmark::kMicrosecond);

// Copies a node living in the world instead of the parsed prefab, with the same tree and the same
// clearing every 50 copies, so the two times can be compared.
void BM_CopyLiveNode200(benchmark::State& state) {
    Log::SetConsole(false);
    Marker::RegisterType();
    World world;
    auto prefab = Prefab::Parse(TwoHundredNodes(), "bench.prefab.json");
    Node* original = prefab->Instantiate(world, nullptr);
    // ClearScene in the loop must remove only the copies; the original is the source of each later
    // one.
    original->SetKeepAcrossScenes(true);
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Instantiate(*original, nullptr));
        if (++made == 50) {
            state.PauseTiming();
            world.ClearScene();
            world.Step(0);
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CopyLiveNode200)->Unit(benchmark::kMicrosecond);

void BM_ParsePrefab200(benchmark::State& state) {
    Log::SetConsole(false);
    Marker::RegisterType();
    // Built once outside the loop, so producing the text is not part of the parse time.
    std::string text = TwoHundredNodes();
    for (auto _ : state) benchmark::DoNotOptimize(Prefab::Parse(text, "bench.prefab.json"));
}
BENCHMARK(BM_ParsePrefab200)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
