#include "game/GameSystem.h"

#include <limits>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "frame/StaticState.h"

namespace Game {

namespace {
void ResetLastState() { GameSystem::LastState.reset(); }
} // namespace

void GameSystem::ChangeAnima(engine::Animator* animator, const std::string& State, const std::vector<std::string>& states,
                             bool reset, bool Stop) {
    Frame::StaticState::Register(&ResetLastState);
    if (LastState && *LastState == State && !reset) return;
    LastState = State;
    // A missing controller is a content fault the level validator reports; the shared name
    // still moves on, as it would for a controller that ignores the parameters.
    if (!animator) return;
    for (const std::string& name : states) animator->SetBool(name, false);
    if (!Stop) animator->SetBool(State, true);
}

float GameSystem::GetAnimatorLength(const engine::Animator* animator, const std::string& name) {
    if (!animator) return 0;
    const float speed = animator->CurrentStateSpeed(0);
    for (const auto& clip : animator->Clips()) {
        if (clip && clip->ClipName == name) {
            const float length = clip->Length;
            const float square = speed * speed;
            if (square == 0) return length > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
            return length / square;
        }
    }
    return 0;
}

} // namespace Game
