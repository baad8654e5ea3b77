// Physics in a town of 10,000 still colliders: the step with one moving trigger, and ray casts.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerReceiver.h"

using namespace engine;

namespace {

constexpr int RoadLayer = 8;
constexpr int ObstacleLayer = 9;
constexpr int Side = 100; // pieces on a side: 10,000 in all
constexpr float Spacing = 2;

// Drives back and forth along a row and counts the road pieces it enters.
class Bus : public Component, public TriggerReceiver {
public:
    ENGINE_COMPONENT(Bus)
    int Entered = 0;
    void OnTriggerEnter(Collider&) override { ++Entered; }

protected:
    void Update() override {
        Vec3 p = GetNode().Position();
        if (p.x > Side * Spacing - 4 || p.x < 2) speed = -speed;
        GetNode().Translate({speed * Time::DeltaTime(), 0, 0}, Space::World);
    }

private:
    float speed = 2;
};

// Every fourth piece is a wall beside the road, the rest road triggers, under one town root.
struct Town {
    std::unique_ptr<World> TownWorld = std::make_unique<World>();
    Node* BusNode = nullptr;

    Town() {
        Node* root = TownWorld->CreateNode("Town");
        for (int i = 0; i < Side * Side; ++i) {
            Node* piece = TownWorld->CreateNode("piece" + std::to_string(i), root);
            piece->SetLocalPosition({static_cast<float>(i % Side) * Spacing, 0, static_cast<float>(i / Side) * Spacing});
            auto* box = piece->AddComponent<BoxCollider>();
            if (i % 4 == 3) {
                piece->SetLayer(ObstacleLayer);
                box->SetSize({1, 2, 1});
            } else {
                piece->SetLayer(RoadLayer);
                box->SetSize({Spacing, 0.2f, Spacing});
                box->SetIsTrigger(true);
            }
        }
        BusNode = TownWorld->CreateNode("bus");
        BusNode->SetPosition({10, 0.3f, Side * Spacing / 2});
        auto* trigger = BusNode->AddComponent<BoxCollider>();
        trigger->SetSize({0.8f, 0.5f, 1.2f});
        trigger->SetIsTrigger(true);
        BusNode->AddComponent<Bus>();
        TownWorld->Step(0.02f); // registration pairs and Start happen here, not in the measure
    }
};

// The physics step alone, after the bus moved as its update would move it.
void BM_PhysicsStepOneMovingTrigger(benchmark::State& state) {
    Town town;
    PhysicsWorld& physics = town.TownWorld->GetService<PhysicsWorld>();
    float speed = 0.04f;
    for (auto _ : state) {
        float x = town.BusNode->Position().x;
        if (x > Side * Spacing - 4 || x < 2) speed = -speed;
        town.BusNode->Translate({speed, 0, 0}, Space::World);
        physics.Step(0.02f);
    }
    state.counters["colliders"] = physics.ColliderCount();
    state.counters["entered"] = town.BusNode->GetComponent<Bus>()->Entered;
}
BENCHMARK(BM_PhysicsStepOneMovingTrigger)->Unit(benchmark::kMicrosecond);

// The whole frame: most of it is the world's update loop visiting the 10,001 components.
void BM_WorldFrameOneMovingTrigger(benchmark::State& state) {
    Town town;
    for (auto _ : state) town.TownWorld->Step(0.02f);
    state.counters["entered"] = town.BusNode->GetComponent<Bus>()->Entered;
}
BENCHMARK(BM_WorldFrameOneMovingTrigger)->Unit(benchmark::kMicrosecond);

// 100 rays of the given length from places along the town, four directions each place.
void RunRays(benchmark::State& state, float length, int mask, QueryTriggerInteraction rule) {
    Town town;
    const Vec3 directions[] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            Vec3 origin{static_cast<float>((i * 37) % Side) * Spacing + 0.5f, 0.3f,
                        static_cast<float>((i * 61) % Side) * Spacing + 0.5f};
            RaycastHit hit;
            hits += Physics::Raycast(origin, directions[i & 3], length, mask, rule, &hit) ? 1 : 0;
        }
    }
    state.counters["hits per 100"] =
        benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}

// The bus's probes: one unit, against the wall layer, triggers included.
void BM_HundredProbeRays(benchmark::State& state) {
    RunRays(state, 1, 1 << ObstacleLayer, QueryTriggerInteraction::Collide);
}
BENCHMARK(BM_HundredProbeRays)->Unit(benchmark::kMicrosecond);

// Twenty units against every layer: the nearest is often a road trigger a few cells on.
void BM_HundredLongRays(benchmark::State& state) { RunRays(state, 20, AllLayers, QueryTriggerInteraction::Ignore); }
BENCHMARK(BM_HundredLongRays)->Unit(benchmark::kMicrosecond);

// No end and walls only: rays that find nothing cross the whole town.
void BM_HundredEndlessRays(benchmark::State& state) {
    RunRays(state, InfiniteDistance, 1 << 20, QueryTriggerInteraction::Ignore);
}
BENCHMARK(BM_HundredEndlessRays)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
