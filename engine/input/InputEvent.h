#pragma once
// What the host reports: pointers (mouse and touch) and keys. Pointer positions are pixels of
// the screen from its top-left corner, y growing downwards, as windows and touch screens count.

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class Key {
    Unknown,
    Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Enter, Escape, Tab, Backspace,
};

// "Up", "W", "Num1", "Space"...; KeyFromName gives Key::Unknown for any other text.
const char* KeyName(Key key);
Key KeyFromName(std::string_view name);

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown, // once per press: hosts drop the system's key repeats
    KeyUp,
    Swipe,       // a finished gesture injected by the host (a script's "swipe Up")
    CancelSwipe, // an injected cancellation
};

struct InputEvent {
    InputEventType Type = InputEventType::PointerMove;
    int PointerId = 0;   // the mouse is 0; touches carry the platform's ids
    Vec2 Position{0, 0}; // pixels from the top-left
    Key KeyCode = Key::Unknown;
    std::string SwipeId;
};

} // namespace engine
