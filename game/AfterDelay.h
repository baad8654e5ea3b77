#pragma once
// The task every delayed step of the level runs as: a "Game" task, so a level load stops it
// with its listener (GameControl stops every "Game" task when it loads a level).

#include <functional>

// Runs `then` after `seconds` of game time, unless a level load comes first.
void AfterDelay(float seconds, std::function<void()> then);
