#pragma once
// What a host may watch of the running game: changes of the level's state and level loads.
// The game never knows who listens; the program wires these to its event log.

#include <functional>
#include <string>

#include "data/GameEnums.h"

struct GameObservers {
    // Every change of GameControl.state, with the value before and after.
    static inline std::function<void(GameState from, GameState to)> StateChanged;
    // Every level load, with the level's resource path, before the level is built.
    static inline std::function<void(const std::string& path)> LevelLoading;
};
