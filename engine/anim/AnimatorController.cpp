/*
 * Finds a controller's parts by name and turns the names in it into indices for playback. Prepare
 * gives each distinct pair of node path and property one slot, then resolves the states, clips,
 * transitions and defaults of each layer. It goes on after a problem, so one run reports them all,
 * but a single problem makes the controller unusable. The indices follow the order of the public
 * lists, so a change to those lists needs another Prepare.
 */
#include "engine/anim/AnimatorController.h"

#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

int AnimatorStateHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed and give
        // another hash there.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < Parameters.size(); ++i) {
        if (Parameters[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

// Returns the first exact match, or -1 for an unknown name or a layer out of range.
int AnimatorController::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= static_cast<int>(Layers.size())) return -1;
    const auto& states = Layers[static_cast<size_t>(layer)].States;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindClip(std::string_view name) const {
    for (size_t i = 0; i < Clips.size(); ++i) {
        // Null clips are possible here, because Prepare reports them and carries on.
        if (Clips[i] && Clips[i]->ClipName == name) return static_cast<int>(i);
    }
    return -1;
}

bool AnimatorController::Prepare(std::string_view source) {
    std::string file = !source.empty() ? std::string(source) : !Path().empty() ? Path() : std::string("controller");
    bool ok = true;
    auto error = [&](const std::string& where, const std::string& what) {
        Log::Error(file + ": " + where + ": " + what);
        ok = false;
    };

    slots.clear();
    trackSlots.clear();
    for (size_t c = 0; c < Clips.size(); ++c) {
        std::vector<int> map;
        if (!Clips[c]) {
            error("/clips/" + std::to_string(c), "missing clip");
            // The empty entry keeps trackSlots in step with the indices of Clips.
            trackSlots.push_back(map);
            continue;
        }
        Clips[c]->Prepare();
        // Tracks of different clips share a slot when path and property agree: two clips that move
        // "Door" both write slot 0, and a colour track on "Door" gets slot 1.
        for (const AnimationTrack& track : Clips[c]->Tracks) {
            int found = -1;
            for (size_t s = 0; s < slots.size(); ++s) {
                if (slots[s].Path == track.Path && slots[s].Property == track.Property) found = static_cast<int>(s);
            }
            if (found < 0) {
                found = static_cast<int>(slots.size());
                slots.push_back({track.Path, track.Property});
            }
            map.push_back(found);
        }
        trackSlots.push_back(std::move(map));
    }

    for (size_t i = 0; i < Parameters.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            // Logs once for each earlier parameter of that name, so three alike give three lines.
            if (Parameters[j].Name == Parameters[i].Name) error("/parameters/" + Parameters[i].Name, "duplicate parameter");
        }
    }

    auto resolveTransition = [&](int layer, AnimatorTransition& t, const std::string& where) {
        // Searches the transition's own layer only; a state of another layer cannot be a target.
        t.Target = FindState(layer, t.To);
        if (t.Target < 0) error(where + "/to", "no state named \"" + t.To + "\" in this layer");
        for (AnimatorCondition& c : t.Conditions) {
            c.ParameterIndex = FindParameter(c.Parameter);
            if (c.ParameterIndex < 0) error(where + "/when/" + c.Parameter, "no parameter of that name");
        }
        // Without either it would fire on every step.
        if (t.Conditions.empty() && t.ExitTime < 0) error(where, "a transition needs a condition or an exit time");
    };

    if (Layers.empty()) error("/layers", "a controller needs at least one layer");
    for (size_t l = 0; l < Layers.size(); ++l) {
        AnimatorLayer& layer = Layers[l];
        const std::string at = "/layers/" + std::to_string(l);
        const int li = static_cast<int>(l);
        for (size_t s = 0; s < layer.States.size(); ++s) {
            AnimatorState& state = layer.States[s];
            const std::string sat = at + "/states/" + std::to_string(s);
            state.Hash = AnimatorStateHash(state.Name);
            // FindState gives the first match, so a repeated name shows as a different index: in
            // Idle, Run, Idle the last state has index 2 but finds 0.
            if (FindState(li, state.Name) != static_cast<int>(s)) error(sat + "/name", "duplicate state \"" + state.Name + "\"");
            state.ClipIndex = -1;
            if (!state.Clip.empty()) {
                state.ClipIndex = FindClip(state.Clip);
                if (state.ClipIndex < 0) error(sat + "/clip", "no clip named \"" + state.Clip + "\"");
            }
            // Written as a negation so that NaN fails too.
            if (!(state.Speed >= 0)) error(sat + "/speed", "the speed must be 0 or more");
            for (size_t t = 0; t < state.Transitions.size(); ++t) {
                resolveTransition(li, state.Transitions[t], sat + "/transitions/" + std::to_string(t));
            }
        }
        for (size_t t = 0; t < layer.AnyState.size(); ++t) {
            resolveTransition(li, layer.AnyState[t], at + "/anyState/" + std::to_string(t));
        }
        // Reset so that a second Prepare does not keep an old index. A layer without states and
        // without a named default keeps -1, which is no error.
        layer.DefaultIndex = -1;
        if (!layer.DefaultState.empty()) {
            layer.DefaultIndex = FindState(li, layer.DefaultState);
            if (layer.DefaultIndex < 0) error(at + "/default", "no state named \"" + layer.DefaultState + "\"");
        } else if (!layer.States.empty()) {
            layer.DefaultIndex = 0;
        }
    }

    // Set after a failure as well, so SetController does not check the same controller again and
    // repeat its log lines.
    prepared = true;
    usable = ok;
    return ok;
}

} // namespace engine
