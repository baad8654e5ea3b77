#pragma once
// The window's input and screen layout: what the mouse, touch (as the system's mouse) and
// keys do, and where the UI sits. The 3D view fills the framebuffer; the UI keeps its portrait
// reference layout, scaled to fit and centred.

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/host/headless/InputScript.h"
#include "engine/render/Renderer.h"

namespace engine {

class WindowInput {
public:
    explicit WindowInput(World& world);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // The framebuffer in pixels and the window in screen coordinates (they differ on high
    // density screens); tells the camera, the input service and the UI.
    void Layout(Vec2 framebuffer, Vec2 windowSize);
    // A cursor position in window coordinates, in framebuffer pixels from the top-left.
    Vec2 FromWindow(Vec2 windowPoint) const;
    UiViewport UiRect() const;
    // Framebuffer pixels (top-left) to the UI's screen points.
    Vec2 ToUi(Vec2 point) const;

    void Button(bool down, Vec2 point);
    void Move(Vec2 point);
    // A GLFW key code.
    void Key(int glfwKey, bool down);
    // A scripted event (pointer positions on the 1080 x 1920 virtual screen).
    void Script(const ScriptEvent& event);

    class Blocker;

private:
    World& world;
    Vec2 framebuffer{540, 960};
    Vec2 windowSize{540, 960};
    Vec2 uiOrigin{0, 0}; // top-left of the UI rectangle in framebuffer pixels
    Vec2 uiSize{540, 960};
    bool pressed = false;
    bool laidOut = false;
    std::unique_ptr<Blocker> blocker;
};

} // namespace engine
