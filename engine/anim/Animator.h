#pragma once
// The animator: plays a controller's states on the node's descendants, follows its
// transitions and sends the clips' events to the node's AnimationEventReceiver components.
//
// Events: a step covers the state-time window (previous, current]; the first step of a state
// after it starts (default state, Play, transition) also includes its start time, so an event at
// 0 fires when the state plays from 0 and an event before a Play's start time never fires.
// Looping states fire their events on every pass; a non-looping state stops at its end.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class AnimationSystem;
class ColorTarget;

struct AnimatorClipInfo {
    std::shared_ptr<AnimationClip> Clip;
    float Weight = 1;
};

class Animator : public Component {
public:
    ENGINE_COMPONENT(Animator)

    static constexpr float FromStart = -std::numeric_limits<float>::infinity();

    // Multiplies every state's speed; below 0 counts as 0.
    float Speed = 1;

    // Resets the parameters to their defaults and every layer to its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& Controller() const { return controller; }

    // Layer -1: the first layer holding a state of that name. The state starts at once (the
    // pose follows in the frame's animation step), from `normalizedTime` × its clip length.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = FromStart);

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // The per-frame form: a parameter by its index in the controller (ParameterIndex, -1 after
    // one log line when there is none; an index holds until the controller changes). Setting
    // the value a parameter already holds does nothing.
    int ParameterIndex(std::string_view name) const;
    void SetBool(int index, bool value);
    bool GetBool(int index) const;

    int LayerCount() const;
    // The current state's clip with weight 1, or nothing (no state, or a state without clip).
    std::vector<AnimatorClipInfo> GetCurrentClips(int layer) const;
    // Empty when the layer has no state.
    const std::string& CurrentStateName(int layer) const;
    int CurrentStateHash(int layer) const;
    float CurrentStateSpeed(int layer) const;
    // Time in the state over its clip's length; keeps growing past 1 (loops, held ends).
    float NormalizedTime(int layer) const;

    // The controller's clips, names and lengths included.
    const std::vector<std::shared_ptr<AnimationClip>>& Clips() const;

    // Looks up the animated nodes again (after the hierarchy under the node changed).
    void Rebind();

    static void RegisterType();

protected:
    void Awake() override;

private:
    friend class AnimationSystem;

    struct LayerRun {
        int State = -1;
        double Time = 0;    // seconds into the state, speeds applied, not wrapped
        bool Fresh = false; // the next step includes the start time
    };
    struct Binding {
        Ref<Node> Target;
        Ref<Component> ColorOwner;
        ColorTarget* Color = nullptr;
        bool Resolved = false;
    };
    struct Pending {
        double At; // seconds into the frame, for ordering across layers
        const std::string* Text;
    };

    // One animation step: transitions, time, pose, then events.
    void Advance(float deltaTime);
    void Enter(int layer, int state, float normalizedTime);
    void TryTransition(int layer);
    bool Passes(const AnimatorTransition& transition, int layer) const;
    void Collect(const AnimationClip& clip, bool loop, double from, double to, bool includeStart, double rate);
    void ApplyPose(const AnimatorController& c, unsigned gen);
    void Resolve(const AnimatorController& c, size_t slot);
    void Dispatch(unsigned gen);
    bool Doomed() const;
    const AnimatorState* StateOf(int layer) const;
    bool CheckLayer(int layer, const char* who) const;
    void ReportOnce(const std::string& key, const std::string& message) const;

    std::shared_ptr<AnimatorController> controller;
    unsigned generation = 0;
    bool registered = false;
    std::vector<char> parameters;
    std::vector<LayerRun> layers;
    std::vector<Binding> bindings;
    std::vector<Vec4> pose;
    std::vector<char> written;
    std::vector<Pending> pending;
    mutable std::vector<std::string> reported;
};

} // namespace engine
