/*
 * Drives a student's animation by a countdown and an event. Update runs cutdown down and then
 * calls ChangeIdle; the relay's "IdleEnd" goes back to Idle and sets stopcutdown, which lets the
 * countdown run again. Both paths stop while the level is not in play or once stopAni is set.
 */
#include "game/GameSystem.h"
#include "game/StudentControl.h"

#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/AniEventManager.h"
#include "game/GameControl.h"

using Game::GameSystem;

namespace {
// The idle cycle advances only while the level is being played.
bool Playing() {
    GameControl* control = GameControl::Instance();
    // The callers below use GameControl::Instance() unchecked after Playing() returned true, and
    // rely on this test for it.
    if (!control) return false;
    const GameState state = control->gameState();
    return state == GameState::Game || state == GameState::Run;
}
} // namespace

void StudentControl::RegisterType() {
    engine::ComponentRegistry::Register<StudentControl>("StudentControl")
        .Field("animator", &StudentControl::animator)
        .Field("Changetime", &StudentControl::Changetime)
        .Field("aniEventManager", &StudentControl::aniEventManager);
}

void StudentControl::Start() {
    if (AniEventManager* relay = aniEventManager.Get()) {
        // The relay may sit on another node and outlive this component.
        engine::Ref<StudentControl> self = this;
        relay->AddListener(this, "AniEventManager_AniEventHandle", [self](const std::string& arg) {
            if (StudentControl* s = self.Get()) s->AniEventManager_AniEventHandle(arg);
        });
    }
    cutdown = Changetime;
}

void StudentControl::Update() {
    if (stopAni || !Playing()) return;
    // Zero still counts down: with Changetime 0 the first played frame takes cutdown below zero
    // and the next one starts a variation.
    if (cutdown >= 0 && stopcutdown) {
        cutdown -= engine::Time::DeltaTime();
    } else {
        stopcutdown = false;
        // Refilled on each frame of the wait, so the countdown is full when "IdleEnd" restarts it.
        cutdown = Changetime;
        ChangeIdle();
    }
}

void StudentControl::ChangeIdle() {
    if (!Playing() || stopAni) return;
    const StudentAni chosen = engine::Random::Range(0, 2) == 1 ? StudentAni::Shake : StudentAni::Hello;
    GameSystem::ChangeAnima(animator.Get(), ToString(chosen), GameControl::Instance()->studentStates, false, false);
}

void StudentControl::AniEventManager_AniEventHandle(const std::string& arg) {
    if (arg != "IdleEnd") return;
    if (!Playing() || stopAni) return;
    stopcutdown = true;
    GameSystem::ChangeAnima(animator.Get(), ToString(StudentAni::Idle), GameControl::Instance()->studentStates, false, false);
}
