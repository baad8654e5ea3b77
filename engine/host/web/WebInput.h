#pragma once
// Browser mouse, touch and key events for the input room. Positions become canvas pixels
// (the drawing buffer's), which is what the host gives the input and UI systems as the screen.
// Touches on the canvas never scroll or zoom the page.

#include <memory>

#include "engine/core/Math.h"

namespace engine {

class InputSystem;

class WebInput {
public:
    explicit WebInput(InputSystem& input);
    ~WebInput();
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Where the canvas is: its corner in the window (CSS pixels), canvas pixels per CSS pixel,
    // and its size in canvas pixels (presses outside it are ignored).
    void SetCanvas(Vec2 origin, float pixelsPerCss, Vec2 size);

    struct State;

private:
    std::unique_ptr<State> state;
};

} // namespace engine
