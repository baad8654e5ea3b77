#pragma once
// The level code's part of the game's static operations: the animation states every
// controller shares (defined in GameSystemAnimation.cpp). Game::GameSystem is
// Data::GameSystem with these added; the level code names it with `using Game::GameSystem;`,
// so `GameSystem::ChangeAnima` reads as the game calls it.

#include <optional>
#include <string>
#include <vector>

#include "data/GameSystem.h"

namespace engine {
class Animator;
}

namespace Game {

class GameSystem : public Data::GameSystem {
public:
    // The state name of the last switch carried out, shared by every controller of the game.
    static inline std::optional<std::string> LastState;
    // Clears every parameter of `states` and sets `State` (only clears with `Stop`); a repeat
    // of the last name anywhere costs nothing unless `reset`.
    static void ChangeAnima(engine::Animator* animator, const std::string& State, const std::vector<std::string>& states,
                            bool reset, bool Stop);
    // The named clip's length over the square of layer 0's state speed; 0 when no clip has it.
    static float GetAnimatorLength(const engine::Animator* animator, const std::string& name);
};

} // namespace Game
