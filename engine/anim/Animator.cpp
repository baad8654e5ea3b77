/*
 * Plays a controller's layers and writes the result to the node tree. For each layer, Advance
 * takes at most one transition, moves the state time, collects the events passed and samples the
 * clip into `pose`; ApplyPose then writes the slots and Dispatch sends the events. Layers share
 * the slots, so a later layer overwrites an earlier one's value for the same property.
 * SetController changes `generation`, and code that has run callbacks compares it before using the
 * per-controller arrays again.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEventReceiver.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/StableSort.h"
#include "engine/core/World.h"

namespace engine {

namespace {
const std::string noName;
const std::vector<std::shared_ptr<AnimationClip>> noClips;
// A huge frame on a tiny looping clip fires at most this many passes of events.
constexpr double maxPasses = 64;
} // namespace

// The flag keeps a repeated Awake from adding the animator twice, which would advance it twice a
// frame.
void Animator::Awake() {
    if (registered) return;
    registered = true;
    GetWorld().GetService<AnimationSystem>().Add(*this);
}

// Clears everything tied to the former controller before looking at the new one, so a null or
// unusable controller leaves no layers, parameters or slots behind.
void Animator::SetController(std::shared_ptr<AnimatorController> value) {
    controller = std::move(value);
    ++generation;
    layers.clear();
    parameters.clear();
    bindings.clear();
    pose.clear();
    written.clear();
    pending.clear();
    reported.clear();
    if (!controller) return;
    // The result is kept in the controller, so animators that share one prepare it once.
    if (!controller->Prepared()) controller->Prepare();
    if (!controller->Usable()) {
        const std::string name = controller->Path().empty() ? std::string() : " \"" + controller->Path() + "\"";
        Log::Error("Animator on \"" + GetNode().Path() + "\": its controller" + name + " is unusable; it stays still");
        return;
    }
    for (const AnimatorParameter& p : controller->Parameters) parameters.push_back(p.Default ? 1 : 0);
    layers.resize(controller->Layers.size());
    for (size_t l = 0; l < layers.size(); ++l) {
        // In a usable controller this is -1 only for a layer without states, which then stays at
        // State -1.
        int first = controller->Layers[l].DefaultIndex;
        if (first >= 0) Enter(static_cast<int>(l), first, 0);
    }
    // The three arrays share the controller's slot index. `written` starts at 0 so that no slot is
    // applied before a clip has been sampled into it.
    const size_t slots = controller->Slots().size();
    bindings.resize(slots);
    pose.resize(slots);
    written.assign(slots, 0);
}

// Keys last until the next SetController, so a wrong name asked for every frame logs one line.
// `reported` is mutable because const getters report too.
void Animator::ReportOnce(const std::string& key, const std::string& message) const {
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) return;
    reported.push_back(key);
    Log::Error("Animator on \"" + GetNode().Path() + "\": " + message);
}

bool Animator::CheckLayer(int layer, const char* who) const {
    if (layer >= 0 && layer < static_cast<int>(layers.size())) return true;
    ReportOnce(std::string(who) + "#" + std::to_string(layer),
               std::string(who) + ": no layer " + std::to_string(layer) +
                   (controller ? "" : " (no controller)"));
    return false;
}

const AnimatorState* Animator::StateOf(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
    int s = layers[static_cast<size_t>(layer)].State;
    if (s < 0) return nullptr;
    return &controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(s)];
}

// Needs a valid layer and state index. Time is held in seconds: 0.5 on a 2 s clip starts at 1.0,
// and 1.5 starts at 3.0, in the second pass of a loop. Zero, negative, infinite and NaN values
// start at 0, which covers FromStart, and so does a state without a clip.
void Animator::Enter(int layer, int state, float normalizedTime) {
    LayerRun& run = layers[static_cast<size_t>(layer)];
    run.State = state;
    run.Time = 0;
    run.Fresh = true;
    const AnimatorState& s = controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(state)];
    if (s.ClipIndex >= 0 && std::isfinite(normalizedTime) && normalizedTime > 0) {
        run.Time = static_cast<double>(normalizedTime) * controller->Clips[static_cast<size_t>(s.ClipIndex)]->Length;
    }
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (layer < -1) layer = -1;
    int state = -1;
    if (layer == -1) {
        // Stops at the first layer that has the name. Without a controller there are no layers, so
        // the pointer is not touched.
        for (int l = 0; l < static_cast<int>(layers.size()) && state < 0; ++l) {
            state = controller->FindState(l, stateName);
            if (state >= 0) layer = l;
        }
        // Found on no layer; 0 only gives the report below a layer number.
        if (layer == -1) layer = 0;
    } else if (CheckLayer(layer, "Play")) {
        state = controller->FindState(layer, stateName);
    } else {
        return;
    }
    if (state < 0) {
        ReportOnce("state:" + std::to_string(layer) + ":" + std::string(stateName),
                   "Play: no state \"" + std::string(stateName) + "\" on layer " + std::to_string(layer));
        return;
    }
    Enter(layer, state, normalizedTime);
}

// The -1 for an unknown name can go straight into the index forms: SetBool then changes nothing
// and GetBool returns false.
int Animator::ParameterIndex(std::string_view name) const {
    int index = controller && controller->Usable() ? controller->FindParameter(name) : -1;
    if (index < 0) ReportOnce("parameter:" + std::string(name), "no parameter \"" + std::string(name) + "\"");
    return index;
}

void Animator::SetBool(std::string_view name, bool value) { SetBool(ParameterIndex(name), value); }

bool Animator::GetBool(std::string_view name) const { return GetBool(ParameterIndex(name)); }

void Animator::SetBool(int index, bool value) {
    // A stale or missing index (already reported by ParameterIndex) changes nothing.
    if (index < 0 || static_cast<size_t>(index) >= parameters.size()) return;
    char& held = parameters[static_cast<size_t>(index)];
    if (held == (value ? 1 : 0)) return;
    held = value ? 1 : 0;
}

bool Animator::GetBool(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= parameters.size()) return false;
    return parameters[static_cast<size_t>(index)] != 0;
}

int Animator::LayerCount() const { return static_cast<int>(layers.size()); }

std::vector<AnimatorClipInfo> Animator::GetCurrentClips(int layer) const {
    if (!CheckLayer(layer, "GetCurrentClips")) return {};
    const AnimatorState* s = StateOf(layer);
    if (!s || s->ClipIndex < 0) return {};
    return {AnimatorClipInfo{controller->Clips[static_cast<size_t>(s->ClipIndex)], 1.0f}};
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (!CheckLayer(layer, "CurrentStateName")) return noName;
    const AnimatorState* s = StateOf(layer);
    return s ? s->Name : noName;
}

int Animator::CurrentStateHash(int layer) const {
    if (!CheckLayer(layer, "CurrentStateHash")) return 0;
    const AnimatorState* s = StateOf(layer);
    return s ? s->Hash : 0;
}

float Animator::CurrentStateSpeed(int layer) const {
    if (!CheckLayer(layer, "CurrentStateSpeed")) return 0;
    const AnimatorState* s = StateOf(layer);
    return s ? s->Speed : 0;
}

float Animator::NormalizedTime(int layer) const {
    if (!CheckLayer(layer, "NormalizedTime")) return 0;
    const AnimatorState* s = StateOf(layer);
    if (!s) return 0;
    // A state without length counts as finished, so exit times pass at once.
    float length = s->ClipIndex >= 0 ? controller->Clips[static_cast<size_t>(s->ClipIndex)]->Length : 0;
    if (length <= 0) return 1;
    // Not wrapped: 3 s into a 2 s clip gives 1.5, looping or not.
    return static_cast<float>(layers[static_cast<size_t>(layer)].Time / length);
}

const std::vector<std::shared_ptr<AnimationClip>>& Animator::Clips() const {
    return controller ? controller->Clips : noClips;
}

// Also clears Resolved, so ApplyPose looks each slot up when it is next written. Lookups that
// failed before are tried again, but a failure already reported stays silent.
void Animator::Rebind() {
    for (Binding& b : bindings) b = Binding{};
}

bool Animator::Passes(const AnimatorTransition& t, int layer) const {
    for (const AnimatorCondition& c : t.Conditions) {
        if ((parameters[static_cast<size_t>(c.ParameterIndex)] != 0) != c.Value) return false;
    }
    // Compares with unwrapped time: an exit time of 0.75 on a looping 2 s clip holds from 1.5 s
    // on, through later passes too.
    if (t.ExitTime >= 0) {
        // Without a current state there is no time to compare, so an exit time cannot pass.
        if (layers[static_cast<size_t>(layer)].State < 0) return false;
        if (NormalizedTime(layer) < t.ExitTime) return false;
    }
    return true;
}

// The first transition that passes wins, in list order, and ends the search. This runs before the
// time moves, so an exit time reached during one step is acted on in the next, and the new state
// starts at 0 without the overshoot.
void Animator::TryTransition(int layer) {
    const AnimatorLayer& def = controller->Layers[static_cast<size_t>(layer)];
    const int current = layers[static_cast<size_t>(layer)].State;
    for (const AnimatorTransition& t : def.AnyState) {
        // Otherwise an any-state transition whose conditions stay true would restart its own
        // target on every step.
        if (t.Target == current && !t.ToSelf) continue;
        if (Passes(t, layer)) {
            Enter(layer, t.Target, 0);
            return;
        }
    }
    if (current < 0) return;
    for (const AnimatorTransition& t : def.States[static_cast<size_t>(current)].Transitions) {
        if (Passes(t, layer)) {
            Enter(layer, t.Target, 0);
            return;
        }
    }
}

// Queues the clip's events that lie between two state times, both in unwrapped seconds. `pending`
// holds pointers to the clip's texts, so the clip must outlive the dispatch.
void Animator::Collect(const AnimationClip& clip, bool loop, double from, double to, bool includeStart, double rate) {
    if (clip.Events.empty()) return;
    auto add = [&](double at, const AnimationEvent& e) {
        // Turns state time into time within the frame so that layers of different speeds can be
        // ordered together: from 1.0 at rate 2, an event at 1.5 falls 0.25 s into the frame. At
        // rate 0 the time stands still and the offset is 0.
        pending.push_back({rate > 0 ? (at - from) / rate : 0.0, &e.Text});
    };
    const double length = clip.Length;
    if (!loop || length <= 0) {
        // Held at the end: nothing past it fires, and a start beyond it fires nothing either.
        const double hi = std::min(to, std::max(length, 0.0));
        for (const AnimationEvent& e : clip.Events) {
            const double t = e.Time;
            if ((includeStart ? t >= from : t > from) && t <= hi) add(t, e);
        }
        return;
    }
    // Finds the passes the window touches. With length 2, from 3.5 to 4.5, these are 1 and 2: an
    // event at 0.25 fires at 4.25 but not at 2.25, and one at 1.75 fires at 3.75.
    double first = std::floor(from / length);
    const double last = std::floor(to / length);
    // When the window spans too many passes, the oldest are dropped and the latest kept.
    first = std::max(first, last - maxPasses);
    for (double pass = first; pass <= last; ++pass) {
        const double base = pass * length;
        for (const AnimationEvent& e : clip.Events) {
            const double at = base + e.Time;
            // Leaving the pass here needs the events in ascending time order.
            if (at > to) break;
            if (at > from || (includeStart && at == from)) add(at, e);
        }
    }
}

void Animator::Advance(float deltaTime) {
    if (!controller || !controller->Usable()) return;
    // Keeps the clips (and the event texts in `pending`) alive whatever the receivers do.
    const std::shared_ptr<AnimatorController> keep = controller;
    const unsigned gen = generation;
    // A negative or NaN Speed becomes 0: time stands still, but transitions are still checked and
    // the pose is still written.
    const double scale = Speed > 0 ? Speed : 0;
    pending.clear();
    for (size_t l = 0; l < layers.size(); ++l) {
        const int layer = static_cast<int>(l);
        TryTransition(layer);
        // Read after TryTransition, so a state entered just now already gets this frame's time.
        LayerRun& run = layers[l];
        if (run.State < 0) continue;
        const AnimatorState& state = keep->Layers[l].States[static_cast<size_t>(run.State)];
        const double rate = state.Speed * scale;
        const double from = run.Time;
        const double to = from + deltaTime * rate;
        const bool fresh = run.Fresh;
        run.Time = to;
        run.Fresh = false;
        // A state without a clip still counts time but writes no slots.
        if (state.ClipIndex < 0) continue;
        const AnimationClip& clip = *keep->Clips[static_cast<size_t>(state.ClipIndex)];
        Collect(clip, state.Loop, from, to, fresh, rate);
        const double length = clip.Length;
        double at = 0;
        // At 5 s with a length of 2, a looping state samples at 1.0 and a held one at 2.0. A clip
        // without length is sampled at 0.
        if (length > 0) at = state.Loop ? std::fmod(to, length) : std::min(to, length);
        const std::vector<int>& slotOf = keep->TrackSlots(state.ClipIndex);
        for (size_t k = 0; k < clip.Tracks.size(); ++k) {
            const size_t slot = static_cast<size_t>(slotOf[k]);
            pose[slot] = clip.Tracks[k].Sample(static_cast<float>(at));
            written[slot] = 1;
        }
    }
    ApplyPose(*keep, gen);
    // A callback in ApplyPose may have set another controller, which cleared the collected events.
    if (gen != generation) return;
    Dispatch(gen);
}

void Animator::Resolve(const AnimatorController& c, size_t slot) {
    const AnimatedSlot& s = c.Slots()[slot];
    Binding& b = bindings[slot];
    // Set before the lookup, so a node that is not found is not searched for again every frame;
    // Rebind allows a new try.
    b.Resolved = true;
    Node* node = s.Path.empty() ? &GetNode() : GetNode().Find(s.Path);
    if (!node) {
        ReportOnce("path:" + s.Path, "no node \"" + s.Path + "\" for its clips");
        return;
    }
    b.Target = node;
    if (s.Property != AnimatedProperty::Color) return;
    for (int i = 0; i < node->ComponentCount(); ++i) {
        if (auto* target = dynamic_cast<ColorTarget*>(node->ComponentAt(i))) {
            // The first component with a colour is taken. The Ref to it lets ApplyPose check that
            // the component is still there before it uses the raw `Color` pointer.
            b.ColorOwner = node->ComponentAt(i);
            b.Color = target;
            return;
        }
    }
    ReportOnce("color:" + s.Path, "node \"" + s.Path + "\" has no component with a colour");
}

void Animator::ApplyPose(const AnimatorController& c, unsigned gen) {
    for (size_t i = 0; i < written.size(); ++i) {
        if (!written[i]) continue;
        // Cleared for each slot, so a property that no clip samples in the next step is left as it
        // is.
        written[i] = 0;
        if (!bindings[i].Resolved) Resolve(c, i);
        Node* node = bindings[i].Target.Get();
        // The node was not found or is gone; its slot is skipped.
        if (!node) continue;
        const Vec4 v = pose[i];
        switch (c.Slots()[i].Property) {
        case AnimatedProperty::Position: node->SetLocalPosition(Vec3(v)); break;
        case AnimatedProperty::Rotation: node->SetLocalRotation(FromEuler(Vec3(v))); break;
        case AnimatedProperty::Scale: node->SetLocalScale(Vec3(v)); break;
        case AnimatedProperty::Color:
            if (bindings[i].ColorOwner) bindings[i].Color->SetAnimatedColor(Color{v.x, v.y, v.z, v.w});
            break;
        case AnimatedProperty::Active: {
            const bool on = v.x > 0.5f;
            // Without this check SetActive would be called on every step, not just when the state
            // changes.
            if (node->ActiveSelf() == on) break;
            // Activation runs callbacks, which may even swap this animator's controller.
            node->SetActive(on);
            // The arrays now belong to another controller and no longer match `c`, so the
            // remaining slots must not be written.
            if (gen != generation) return;
            break;
        }
        }
    }
}

// True also for an animator that is merely disabled or inactive. The parents are checked because a
// destroy request may sit on an ancestor and not on this node.
bool Animator::Doomed() const {
    if (DestroyRequested() || !IsActiveAndEnabled()) return true;
    for (const Node* n = &GetNode(); n; n = n->Parent()) {
        if (n->DestroyRequested()) return true;
    }
    return false;
}

void Animator::Dispatch(unsigned gen) {
    if (pending.empty()) return;
    // Events were collected layer by layer and have to be merged by their moment in the frame. The
    // order of equal moments matters: they should stay as collected, with the lower layer first.
    StableSort(pending, [](const Pending& a, const Pending& b) { return a.At < b.At; });
    std::vector<std::pair<Component*, AnimationEventReceiver*>> receivers;
    for (size_t e = 0; e < pending.size(); ++e) {
        // Disabled, deactivated, destroyed or re-controlled by an earlier receiver: no more events.
        if (gen != generation || Doomed()) break;
        // Gathered anew for each event, since a receiver may add or remove components, and
        // completed before the first call, so such changes do not disturb the loop over the node's
        // components.
        receivers.clear();
        Node& node = GetNode();
        for (int i = 0; i < node.ComponentCount(); ++i) {
            Component* c = node.ComponentAt(i);
            if (auto* r = dynamic_cast<AnimationEventReceiver*>(c)) receivers.emplace_back(c, r);
        }
        // Refers to the text inside the clip, which Advance keeps alive. It stays valid when a
        // receiver sets another controller and so clears `pending`; the remaining receivers still
        // get this event.
        const std::string& text = *pending[e].Text;
        for (auto& [component, receiver] : receivers) {
            if (!component->DestroyRequested()) receiver->OnAnimationEvent(text);
        }
    }
    pending.clear();
}

} // namespace engine
