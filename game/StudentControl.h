#pragma once
// A waiting student's idle behaviour: plays "Idle" and, every `Changetime` seconds of the
// level's play, a random variation ("Hello" or "Shake") until the variation's clip reports
// "IdleEnd". Picking the student up ends it for good.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/GameSystem.h"

namespace engine {
class Animator;
}

class AniEventManager;

class StudentControl : public engine::Component {
public:
    ENGINE_COMPONENT(StudentControl)
    static void RegisterType();

    engine::Ref<engine::Animator> animator;
    // Seconds of idle between two variations.
    float Changetime = 0;
    engine::Ref<AniEventManager> aniEventManager;
    // True while the countdown runs; false from its end until "IdleEnd".
    bool stopcutdown = true;
    float cutdown = 0;
    // Set by the pickup; ends the idle behaviour.
    bool stopAni = false;

    void ChangeIdle();
    void AniEventManager_AniEventHandle(const std::string& arg);

protected:
    void Start() override;
    void Update() override;

private:
    // The animator's parameters for GameControl's student states: ChangeIdle runs every frame
    // until a variation ends, so it sets them by index.
    Game::GameSystem::AnimaParameters parameters;
};
