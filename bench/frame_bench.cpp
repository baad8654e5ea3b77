// The framework's hot paths: one step of the message center under a burst, the task runner
// with many live tasks, stopping them by id, and pooled reuse against a fresh copy.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "frame/MessageCenter.h"
#include "frame/ObjectPool.h"
#include "frame/StaticState.h"
#include "frame/Task.h"
#include "frame/Utils.h"


namespace {

constexpr float Dt = 1.0f / 60;

// Reads each message's type, so that a delivery does a little real work whose result can be kept.
class Counter : public Frame::IMessage {
public:
    void message(const std::shared_ptr<Frame::s_message>& m) override { count += m->m_type.size(); }
    std::size_t count = 0;
};

// 10,000 messages posted in one frame, 10 receivers: the cost of the step that delivers them.
void BM_MessageCenterStep(benchmark::State& state) {
    // The message center, tasks and pool are shared statics; resetting before and after keeps one
    // benchmark's leftovers out of the next.
    Frame::StaticState::ResetAllForTests();
    engine::World world;
    Frame::MessageCenter& center = *Frame::MessageCenter::Instance();
    std::vector<Counter> receivers(10);
    // The center is given raw addresses. The vector has its full size from the start and does not
    // grow, so they stay valid.
    for (auto& r : receivers) center.add_handle(&r);
    const int messages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // The queue is filled with the timer stopped, leaving only the delivery measured. Of
        // 10,000 messages, 3,334 get the first type and 6,666 the second.
        for (int i = 0; i < messages; ++i) {
            auto m = std::make_shared<Frame::s_message>();
            m->m_type = (i % 3 == 0) ? "RefrshPeople" : "Run ";
            center.add_message(std::move(m));
        }
        state.ResumeTiming();
        center.handle_message();
    }
    benchmark::DoNotOptimize(receivers[0].count);
    // An item is one delivery, not one message: 10,000 messages to 10 receivers make 100,000 per
    // iteration.
    state.SetItemsProcessed(state.iterations() * messages * 10);
    Frame::StaticState::ResetAllForTests();
}
BENCHMARK(BM_MessageCenterStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Never finishes and waits for a single frame each time, so the number of live tasks stays
// constant while frames are measured.
engine::Routine EveryFrame() {
    for (;;) co_yield engine::Wait::Frame();
}

// A steady 1,000 live tasks whose routines step every frame: the frame cost of the runner.
void BM_TasksStepped(benchmark::State& state) {
    Frame::StaticState::ResetAllForTests();
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) Frame::Task(EveryFrame(), "Game", true).Finished() += [](bool) {};
    // The first step is taken before the loop, so the tasks' first run is not measured.
    world.Step(Dt);
    for (auto _ : state) world.Step(Dt);
    state.SetItemsProcessed(state.iterations() * count);
    Frame::StaticState::ResetAllForTests();
}
BENCHMARK(BM_TasksStepped)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 1,000 "Game" tasks among 1,000 "" tasks, stopped by id (as a level load does).
void BM_StopTask(benchmark::State& state) {
    Frame::StaticState::ResetAllForTests();
    engine::World world;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < count; ++i) {
            // The delay is far longer than the few frames stepped here, so these tasks end by
            // being stopped and not by finishing.
            Frame::Task(Frame::Utils::Delay(1e6f), "Game", true).Finished() += [](bool) {};
            Frame::Task(Frame::Utils::Delay(1e6f), "", true).Finished() += [](bool) {};
        }
        state.ResumeTiming();
        // The only timed call: it has to pick the "Game" tasks out of twice as many while the ""
        // tasks are still live.
        Frame::TaskManager::StopTask("Game");
        state.PauseTiming();
        // Removes the other half and steps the world off the clock, so the next round does not
        // start with this round's tasks.
        Frame::TaskManager::StopTask("");
        world.Step(Dt);
        state.ResumeTiming();
    }
    // Counts only the "Game" tasks, the ones the timed call stops.
    state.SetItemsProcessed(state.iterations() * count);
    Frame::StaticState::ResetAllForTests();
}
BENCHMARK(BM_StopTask)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A template of 50 nodes: a root with 7 branches of 6 leaves each.
engine::Node* FiftyNodeTemplate(engine::World& world) {
    engine::Node* root = world.CreateNode("Coin");
    for (int b = 0; b < 7; ++b) {
        engine::Node* branch = world.CreateNode("b" + std::to_string(b), root);
        branch->SetLocalPosition({static_cast<float>(b), 0, 0});
        for (int l = 0; l < 6; ++l) world.CreateNode("l" + std::to_string(l), branch);
    }
    // Switched off once the tree is complete, so the template itself stays inactive in the scene.
    root->SetActive(false);
    return root;
}

void BM_PoolCreateRecycle(benchmark::State& state) {
    Frame::StaticState::ResetAllForTests();
    engine::World world;
    engine::Node* prefab = FiftyNodeTemplate(world);
    engine::Node* parent = world.CreateNode("parent");
    Frame::ObjectPool& pool = Frame::ObjectPool::Instance();
    // One round before the loop gives the pool a recycled node, so the first timed Create does not
    // pay for the first copy.
    pool.Recycle(pool.Create(prefab, parent), nullptr);
    for (auto _ : state) {
        engine::Node* node = pool.Create(prefab, parent);
        benchmark::DoNotOptimize(node);
        // The node goes back before the next Create, so one pooled copy is enough for the whole
        // run.
        pool.Recycle(node, nullptr);
    }
    Frame::StaticState::ResetAllForTests();
}
BENCHMARK(BM_PoolCreateRecycle)->Unit(benchmark::kMicrosecond);

void BM_FreshCopy(benchmark::State& state) {
    Frame::StaticState::ResetAllForTests();
    engine::World world;
    engine::Node* prefab = FiftyNodeTemplate(world);
    engine::Node* parent = world.CreateNode("parent");
    for (auto _ : state) {
        engine::Node* node = engine::Instantiate(*prefab, parent);
        benchmark::DoNotOptimize(node);
        state.PauseTiming();
        // The copy is destroyed and the world stepped with the timer stopped, so only Instantiate
        // is measured and copies do not build up.
        world.Destroy(*node);
        world.Step(Dt);
        state.ResumeTiming();
    }
    Frame::StaticState::ResetAllForTests();
}
BENCHMARK(BM_FreshCopy)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
