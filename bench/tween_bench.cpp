// Our tween engine against the packaged tweening library, on the same work: 10,000 float
// tweens (linear, each writing its value to memory) stepped once per frame.

#include <benchmark/benchmark.h>

#include <cstdint> // before tweeny: its headers use the fixed-width types without including it
#include <tweeny/tweeny.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

constexpr int TweenCount = 10000;
constexpr float Frame = 1.0f / 60;

void BM_Ours_FloatTweens(benchmark::State& state) {
    World world;
    std::vector<float> values(TweenCount);
    for (int i = 0; i < TweenCount; ++i) {
        float* out = &values[static_cast<size_t>(i)];
        // Long enough that none completes while measured.
        Tween::Float(0, 1, 1e6f, [out](float v) { *out = v; }).SetEase(Ease::Linear).SetId("Game");
    }
    world.Step(Frame);
    for (auto _ : state) {
        world.Step(Frame);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TweenCount);
}
BENCHMARK(BM_Ours_FloatTweens)->Unit(benchmark::kMicrosecond);

void BM_Tweeny_FloatTweens(benchmark::State& state) {
    std::vector<float> values(TweenCount);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(TweenCount);
    for (int i = 0; i < TweenCount; ++i) {
        float* out = &values[static_cast<size_t>(i)];
        tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000000u).via(tweeny::easing::linear).onStep([out](float v) {
            *out = v;
            return false;
        }));
    }
    for (auto& t : tweens) t.step(16);
    for (auto _ : state) {
        for (auto& t : tweens) t.step(16);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * TweenCount);
}
BENCHMARK(BM_Tweeny_FloatTweens)->Unit(benchmark::kMicrosecond);

// What the packaged library has no counterpart for: node moves with targets, and killing by id.
void BM_Ours_NodeMoves(benchmark::State& state) {
    World world;
    for (int i = 0; i < TweenCount; ++i) {
        Node* n = world.CreateNode("n");
        Tween::Move(n, {1, 2, 3}, 1e6f).SetEase(Ease::OutCubic);
    }
    world.Step(Frame);
    for (auto _ : state) world.Step(Frame);
    state.SetItemsProcessed(state.iterations() * TweenCount);
}
BENCHMARK(BM_Ours_NodeMoves)->Unit(benchmark::kMicrosecond);

void BM_Ours_MakeAndKillById(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) Tween::Float(0, 1, 1, [](float) {}).SetId(i % 2 ? "Game" : "");
        benchmark::DoNotOptimize(Tweens::Kill("Game"));
        Tweens::KillAll();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Ours_MakeAndKillById)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
