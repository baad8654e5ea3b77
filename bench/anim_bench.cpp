// The animation step: many animators, each playing a looping four-track clip.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Gives the clip's events a receiver on the model's node; it only counts them, to keep its own
// cost small.
class Counter : public Component, public AnimationEventReceiver {
public:
    ENGINE_COMPONENT(Counter)
    int Heard = 0;
    void OnAnimationEvent(const std::string&) override { ++Heard; }
};

// Keys at 0, 0.5 and 1. The callers pass equal first and last values, so the loop closes without a
// jump.
AnimationTrack Keys(std::string path, AnimatedProperty property, Vec4 a, Vec4 b, Vec4 c) {
    AnimationTrack t;
    t.Path = std::move(path);
    t.Property = property;
    t.Keys = {{0, a}, {0.5f, b}, {1, c}};
    return t;
}

// One layer with one state that plays the one-second clip. Nothing here sets "run", which starts
// false, so the transition's condition is there to be checked but does not hold.
std::shared_ptr<AnimatorController> WalkController(bool withEvents) {
    auto clip = std::make_shared<AnimationClip>();
    clip->ClipName = "Walk";
    clip->Length = 1;
    // The paths are relative to the animator's node and must match the Body and Head nodes that
    // StepAnimators creates.
    clip->Tracks = {Keys("Body", AnimatedProperty::Position, {0, 0, 0, 0}, {0, 0.2f, 0, 0}, {0, 0, 0, 0}),
                    Keys("Body", AnimatedProperty::Rotation, {0, 0, 0, 0}, {0, 0, 10, 0}, {0, 0, 0, 0}),
                    Keys("Body/Head", AnimatedProperty::Scale, {1, 1, 1, 0}, {1.1f, 0.9f, 1.1f, 0}, {1, 1, 1, 0}),
                    Keys("Body/Head", AnimatedProperty::Position, {0, 1, 0, 0}, {0, 1.1f, 0, 0}, {0, 1, 0, 0})};
    if (withEvents) clip->Events = {{0.25f, "StepLeft"}, {0.75f, "StepRight"}};
    auto c = std::make_shared<AnimatorController>();
    c->Parameters = {{"run", false}};
    c->Clips = {clip};
    AnimatorLayer layer;
    AnimatorState walk;
    walk.Name = "Walk";
    walk.Clip = "Walk";
    AnimatorTransition again;
    again.To = "Walk";
    again.Conditions = {{"run", true}};
    walk.Transitions = {again};
    layer.States = {walk};
    c->Layers = {layer};
    return c;
}

void StepAnimators(benchmark::State& state, bool withEvents) {
    World world;
    const int count = static_cast<int>(state.range(0));
    // All animators share this controller; only their playback differs.
    auto controller = WalkController(withEvents);
    for (int i = 0; i < count; ++i) {
        Node* model = world.CreateNode("Student" + std::to_string(i));
        Node* body = world.CreateNode("Body", model);
        world.CreateNode("Head", body);
        auto* animator = model->AddComponent<Animator>();
        animator->SetController(controller);
        // Speeds rise by 0.001 each: with 200 animators they run from 1.0 to 1.199.
        animator->Speed = 1.0f + 0.001f * static_cast<float>(i); // keep the animators out of step
        if (withEvents) model->AddComponent<Counter>();
    }
    world.Step(1.0f / 60); // binds the tracks outside the measured frames
    auto& system = world.GetService<AnimationSystem>();
    for (auto _ : state) {
        // Steps the animation system alone, so the rest of the world's frame is not in the figure.
        system.Step(1.0f / 60);
        // Makes the compiler treat memory as read here, so the poses written by the step cannot be
        // optimized away.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Four is the number of tracks in WalkController's clip and has to follow it: 200 animators
    // give 800.
    state.counters["tracks/frame"] = 4.0 * count;
}

void BM_AnimationStep(benchmark::State& state) { StepAnimators(state, false); }
void BM_AnimationStepWithEvents(benchmark::State& state) { StepAnimators(state, true); }

BENCHMARK(BM_AnimationStep)->Arg(200)->Arg(1000);
BENCHMARK(BM_AnimationStepWithEvents)->Arg(200);

} // namespace

BENCHMARK_MAIN();
