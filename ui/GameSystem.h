#pragma once
// The presentation's part of the game's static operations: the prompt toast (defined in
// Prompt.cpp). Ui::GameSystem is Game::GameSystem with it added, so every operation of the
// game reads `GameSystem::...` in the presentation code.

#include <string>

#include "game/GameSystem.h"

namespace Ui {

class GameSystem : public Game::GameSystem {
public:
    // Shows a toast with this text under the prompt parent (Frame::Prompt::Parent).
    static void ShowPromptDialogBox(const std::string& _content);
};

} // namespace Ui
