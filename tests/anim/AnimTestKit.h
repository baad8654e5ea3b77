/*
 * Test code describes clips, states and transitions with the builder functions, joins them with
 * OneLayer and gives the result to a Rig's animator. Rig::Steps then advances the world, and the
 * EventLog on the same node keeps what the animator sends, ready to compare.
 */
#pragma once
// Small builders for clips and controllers, and a component that records animation events.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace animtest {

using namespace engine;

// The path names the animated node as seen from the animator's node, such as "Body" in a Rig. Key
// values have four components; a position uses the first three.
inline AnimationTrack Track(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys,
                            Interpolation mode = Interpolation::Linear) {
    AnimationTrack t;
    t.Path = std::move(path);
    t.Property = property;
    t.Mode = mode;
    t.Keys = std::move(keys);
    return t;
}

// Events are stored in the order given, unsorted, so a test can hand the animator a list that is
// out of time order.
inline std::shared_ptr<AnimationClip> Clip(std::string name, float length, std::vector<AnimationEvent> events = {},
                                           std::vector<AnimationTrack> tracks = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->ClipName = std::move(name);
    clip->Length = length;
    clip->Events = std::move(events);
    clip->Tracks = std::move(tracks);
    return clip;
}

// The clip is given by name and has to match the ClipName of a clip in the same controller. States
// loop unless told otherwise, so a test of a single pass must pass false.
inline AnimatorState State(std::string name, std::string clip, bool loop = true, float speed = 1,
                           std::vector<AnimatorTransition> transitions = {}) {
    AnimatorState s;
    s.Name = std::move(name);
    s.Clip = std::move(clip);
    s.Loop = loop;
    s.Speed = speed;
    s.Transitions = std::move(transitions);
    return s;
}

// For example, To("Start", {{"go", true}}) leads to the state "Start" once the parameter go is
// true.
inline AnimatorTransition To(std::string target, std::vector<AnimatorCondition> when, float exitTime = -1) {
    AnimatorTransition t;
    t.To = std::move(target);
    t.Conditions = std::move(when);
    t.ExitTime = exitTime;
    return t;
}

// A controller of one layer whose states play the given clips.
inline std::shared_ptr<AnimatorController> OneLayer(std::vector<std::shared_ptr<AnimationClip>> clips,
                                                    std::vector<AnimatorState> states,
                                                    std::vector<AnimatorParameter> parameters = {}) {
    auto c = std::make_shared<AnimatorController>();
    c->Clips = std::move(clips);
    c->Parameters = std::move(parameters);
    AnimatorLayer layer;
    layer.Name = "Base";
    layer.States = std::move(states);
    c->Layers.push_back(std::move(layer));
    return c;
}

class EventLog : public Component, public AnimationEventReceiver {
public:
    ENGINE_COMPONENT(EventLog)

    struct Heard {
        std::string Text;
        // Time::FrameCount() at delivery; the first step of a new Rig is frame 1.
        std::uint64_t Frame;
        friend bool operator==(const Heard&, const Heard&) = default;
    };
    std::vector<Heard> Events;
    std::function<void(const std::string&)> Then;

    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const Heard& h : Events) t.push_back(h.Text);
        return t;
    }
    void OnAnimationEvent(const std::string& text) override {
        // Stored before Then runs, so Then already finds this event in the log. Then comes last
        // because tests use it to destroy or disable the node this log sits on.
        Events.push_back({text, Time::FrameCount()});
        if (Then) Then(text);
    }
};

// A model node with a child "Body", an animator and an event log on the model.
struct Rig {
    // Members are initialised in declaration order, so the world must stay first and the model
    // ahead of its child and components.
    World world;
    Node* model = world.CreateNode("Model");
    Node* body = world.CreateNode("Body", model);
    Animator* animator = model->AddComponent<Animator>();
    EventLog* log = model->AddComponent<EventLog>();

    // The default step of a quarter second is exact in binary, so four steps make exactly one
    // second and frame borders fall precisely on times such as 0.5.
    void Steps(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }
};

} // namespace animtest
