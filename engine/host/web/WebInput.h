#pragma once
// Browser mouse, touch and key events, handed to the desktop host's WindowInput (which knows
// the screen layout, the UI's reference rectangle and the swipe blocker). The first finger
// down is the pointer, as a mouse; touches on the canvas never scroll or zoom the page.

#include <functional>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class WindowInput;
class InputSystem;

class WebInput {
public:
    WebInput(WindowInput& window, InputSystem& input);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // The canvas's top-left corner in the window, in CSS pixels (events come in those).
    void SetCanvasOrigin(Vec2 origin);
    // The M key, as in the desktop host: the program's sound switch (the key still reaches
    // the game as well).
    void OnSoundKey(std::function<void()> toggle);

    struct State;

private:
    std::unique_ptr<State> state;
};

} // namespace engine
