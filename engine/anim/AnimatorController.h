#pragma once
// An animator controller: boolean parameters, layers of states and the transitions between
// them. Built by the loader or in code; Prepare() checks it and resolves names to indices.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Resource.h"

namespace engine {

struct AnimatorParameter {
    std::string Name;
    bool Default = false;
};

// Holds when the parameter equals Value.
struct AnimatorCondition {
    std::string Parameter;
    bool Value = true;
    int ParameterIndex = -1; // set by Prepare
};

struct AnimatorTransition {
    std::string To;
    // Every condition must hold.
    std::vector<AnimatorCondition> Conditions;
    // Normalized time of the current state from which the transition may fire; below 0: none.
    float ExitTime = -1;
    // Any-state transitions only: may re-enter the state that is already playing.
    bool ToSelf = false;
    int Target = -1; // set by Prepare
};

struct AnimatorState {
    std::string Name;
    // A clip of the controller by name; empty for a state that animates nothing.
    std::string Clip;
    float Speed = 1;
    bool Loop = true;
    std::vector<AnimatorTransition> Transitions;
    int ClipIndex = -1; // set by Prepare
    int Hash = 0;       // set by Prepare
};

struct AnimatorLayer {
    std::string Name;
    std::vector<AnimatorState> States;
    // Checked before the current state's own transitions.
    std::vector<AnimatorTransition> AnyState;
    // Empty: the first state.
    std::string DefaultState;
    int DefaultIndex = -1; // set by Prepare
};

// One animated property of one node: what the tracks of all clips write into.
struct AnimatedSlot {
    std::string Path;
    AnimatedProperty Property = AnimatedProperty::Position;
};

// The hash of a state name, as Animator::CurrentStateHash reports it (FNV-1a, 32 bits).
int AnimatorStateHash(std::string_view name);

class AnimatorController : public Resource {
public:
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;
    // In the order the game sees them (Animator::Clips).
    std::vector<std::shared_ptr<AnimationClip>> Clips;

    // Resolves names, prepares the clips and checks the whole; false (one log line per
    // problem, naming `source` or the resource path and the place) when unusable.
    bool Prepare(std::string_view source = {});
    bool Prepared() const { return prepared; }
    bool Usable() const { return prepared && usable; }

    int FindParameter(std::string_view name) const;
    int FindState(int layer, std::string_view name) const;
    int FindClip(std::string_view name) const;

    const std::vector<AnimatedSlot>& Slots() const { return slots; }
    // The slot each track of clip `clip` writes.
    const std::vector<int>& TrackSlots(int clip) const { return trackSlots[static_cast<size_t>(clip)]; }

private:
    bool prepared = false;
    bool usable = false;
    std::vector<AnimatedSlot> slots;
    std::vector<std::vector<int>> trackSlots;
};

} // namespace engine
