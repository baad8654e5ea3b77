#pragma once
// The level's state: reads as a GameState and reports every change to
// GameObservers::StateChanged, so that no write can slip past the observer.

#include "data/GameEnums.h"
#include "game/GameObservers.h"

class GameStateField {
public:
    GameStateField() = default;
    GameStateField(const GameStateField&) = delete;
    GameStateField& operator=(const GameStateField&) = delete;

    GameStateField& operator=(GameState next) {
        if (next == value) return *this;
        GameState before = value;
        value = next;
        if (GameObservers::StateChanged) GameObservers::StateChanged(before, next);
        return *this;
    }
    operator GameState() const { return value; }
    GameState Value() const { return value; }

private:
    GameState value = GameState::None;
};
