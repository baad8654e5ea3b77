// The engine core's frame and name lookup.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Does very little per Update, so the measured time is mostly the frame's own work per component.
class Spinner : public Component {
public:
    ENGINE_COMPONENT(Spinner)
    float Angle = 0;
    float Speed = 90;

protected:
    void Update() override {
        Angle += Speed * Time::DeltaTime();
        // One subtraction is enough at this speed: 90 degrees a second at 1/60 s adds 1.5 a frame,
        // so the angle wraps about every 240 frames.
        if (Angle >= 360) Angle -= 360;
    }
};

void BM_FrameOfUpdatingNodes(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) world.CreateNode("n" + std::to_string(i))->AddComponent<Spinner>();
    world.Step(1.0f / 60); // Start runs here, not in the measured frames
    for (auto _ : state) world.Step(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfUpdatingNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Ten nodes under each root: lookups reach nested nodes too.
void BM_FindNodeByName(benchmark::State& state) {
    World world;
    const int count = static_cast<int>(state.range(0));
    Node* parent = nullptr;
    for (int i = 0; i < count; ++i) {
        // Every tenth node becomes a root and the next nine its children: node10 is a root, node11
        // to node19 lie under it.
        if (i % 10 == 0) parent = nullptr;
        Node* n = world.CreateNode("node" + std::to_string(i), parent);
        if (parent == nullptr) parent = n;
    }
    // First, middle, last and absent: for 100 nodes these are node0, node53, node99 and a miss.
    const std::string names[] = {"node0", "node" + std::to_string(count / 2 + 3), "node" + std::to_string(count - 1), "missing"};
    size_t i = 0;
    for (auto _ : state) {
        // The mask cycles through the four names, so the reported time averages three hits and one
        // miss.
        benchmark::DoNotOptimize(world.FindNode(names[i++ & 3]));
    }
}
BENCHMARK(BM_FindNodeByName)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

} // namespace

BENCHMARK_MAIN();
