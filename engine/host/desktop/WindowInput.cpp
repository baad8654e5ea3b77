/*
 * Feeds mouse, key and scripted input to the input and event systems, and works out which part of
 * the framebuffer the UI occupies. Pointer positions reach Button and Move in framebuffer pixels;
 * InputSystem receives them unchanged, while EventSystem receives them after ToUi has moved them
 * to the UI's own origin. Both conversions, and the scaling of scripted positions, read the sizes
 * stored by Layout, so Layout has to run again after a resize before more input is passed on.
 */
#include "engine/host/desktop/WindowInput.h"

#include <GLFW/glfw3.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/host/headless/HostInput.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// The widest shape the UI takes: portrait 9:16. A wider window keeps the UI in a centred 9:16
// column; a taller one (a 9:19.5 phone) gives it the whole window, and its panels anchor to
// the edges.
constexpr float ReferenceAspect = 1080.0f / 1920.0f;

engine::Key FromGlfw(int key) {
    // Letters and digits map by offset, so A to Z and Num0 to Num9 must stay consecutive in
    // engine::Key: GLFW_KEY_C becomes Key::A + 2.
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return static_cast<engine::Key>(static_cast<int>(engine::Key::A) + key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return static_cast<engine::Key>(static_cast<int>(engine::Key::Num0) + key - GLFW_KEY_0);
    switch (key) {
    case GLFW_KEY_UP: return engine::Key::Up;
    case GLFW_KEY_DOWN: return engine::Key::Down;
    case GLFW_KEY_LEFT: return engine::Key::Left;
    case GLFW_KEY_RIGHT: return engine::Key::Right;
    case GLFW_KEY_SPACE: return engine::Key::Space;
    case GLFW_KEY_ENTER: return engine::Key::Enter;
    case GLFW_KEY_ESCAPE: return engine::Key::Escape;
    case GLFW_KEY_TAB: return engine::Key::Tab;
    case GLFW_KEY_BACKSPACE: return engine::Key::Backspace;
    default: return engine::Key::Unknown;
    }
}

} // namespace

// Gestures that begin on a UI button are the button's, not the swipe detector's.
class WindowInput::Blocker : public PointerBlocker {
public:
    explicit Blocker(WindowInput& input) : input(input) {}
    // The query arrives in framebuffer pixels, the space given to InputSystem, and is converted on
    // each call, so it follows the latest layout.
    bool IsOverInteractable(Vec2 screenPoint) override {
        return input.world.GetService<EventSystem>().IsPointerOverInteractable(input.ToUi(screenPoint));
    }

private:
    WindowInput& input;
};

WindowInput::WindowInput(World& w) : world(w), blocker(std::make_unique<Blocker>(*this)) {
    world.GetService<InputSystem>().SetPointerBlocker(blocker.get());
}

// InputSystem holds only a raw pointer to the blocker, which dies with this object, so it is
// withdrawn here. FindService allows for the service being absent.
WindowInput::~WindowInput() {
    if (InputSystem* input = world.FindService<InputSystem>()) input->SetPointerBlocker(nullptr);
}

void WindowInput::Layout(Vec2 fb, Vec2 window) {
    // Without laidOut, a first call with the default 540 x 960 sizes would return here and the
    // services would never be told.
    if (laidOut && fb == framebuffer && window == windowSize) return;
    laidOut = true;
    framebuffer = fb;
    windowSize = window;
    // A 1920 x 1080 framebuffer is wider than 9:16, so the UI becomes 608 x 1080 (607.5 rounded)
    // with its left edge at 656.
    uiSize = fb.x / fb.y > ReferenceAspect ? Vec2(std::round(fb.y * ReferenceAspect), fb.y) : fb;
    uiOrigin = glm::floor((fb - uiSize) * 0.5f);
    Camera::SetScreenSize(static_cast<int>(fb.x), static_cast<int>(fb.y));
    world.GetService<InputSystem>().SetScreenSize(fb);
    world.GetService<UISystem>().SetScreenSize(uiSize);
}

Vec2 WindowInput::FromWindow(Vec2 p) const { return p * (framebuffer / windowSize); }

UiViewport WindowInput::UiRect() const {
    // GL counts rows from the bottom; the rectangle is centred, so the offsets agree.
    return {static_cast<int>(uiOrigin.x), static_cast<int>(framebuffer.y - uiOrigin.y - uiSize.y),
            static_cast<int>(uiSize.x), static_cast<int>(uiSize.y)};
}

// Nothing is clamped: with the left edge at 656, a point at x = 600 becomes -56, outside the UI.
Vec2 WindowInput::ToUi(Vec2 point) const { return point - uiOrigin; }

// A release without an earlier press is kept from InputSystem, but EventSystem is told of every
// release.
void WindowInput::Button(bool down, Vec2 point) {
    InputSystem& input = world.GetService<InputSystem>();
    if (down) {
        pressed = true;
        input.PointerDown(0, point);
    } else if (pressed) {
        pressed = false;
        input.PointerUp(0, point);
    }
    EventSystem& events = world.GetService<EventSystem>();
    if (down) events.PointerDown(ToUi(point));
    else events.PointerUp(ToUi(point));
}

// InputSystem sees movement only during a press; EventSystem also gets plain hovering.
void WindowInput::Move(Vec2 point) {
    if (pressed) world.GetService<InputSystem>().PointerMove(0, point);
    world.GetService<EventSystem>().PointerMove(ToUi(point));
}

void WindowInput::Key(int glfwKey, bool down) {
    engine::Key key = FromGlfw(glfwKey);
    if (key == engine::Key::Unknown) return;
    InputSystem& input = world.GetService<InputSystem>();
    if (down) input.KeyDown(key);
    else input.KeyUp(key);
}

void WindowInput::Script(const ScriptEvent& e) {
    InputSystem& input = world.GetService<InputSystem>();
    // Each axis scales separately: (540, 960) becomes (270, 480) on a 540 x 960 framebuffer.
    Vec2 point = e.Position * (framebuffer / Vec2(HostInput::ScreenWidth, HostInput::ScreenHeight));
    switch (e.What) {
    case ScriptEvent::Kind::Swipe: input.InjectSwipe(e.Text); break;
    case ScriptEvent::Kind::Cancel: input.InjectCancel(); break;
    case ScriptEvent::Kind::Pointer:
        if (e.Pointer == PointerKind::Move) Move(point);
        else Button(e.Pointer == PointerKind::Down, point);
        break;
    case ScriptEvent::Kind::Key: {
        engine::Key key = KeyFromName(e.Text);
        // Both halves happen in one call, so a script cannot hold a key down.
        input.KeyDown(key);
        input.KeyUp(key);
        break;
    }
    case ScriptEvent::Kind::Click: {
        std::string path = e.Text;
        // "Menu/Panel/Play" looks up "Menu" in the world, then "Panel/Play" beneath it. With no
        // slash, find returns npos, first is the whole path and the node found is itself the
        // target.
        std::string first = path.substr(0, path.find('/'));
        Node* node = world.FindNode(first);
        if (node && first.size() < path.size()) node = node->Find(path.substr(first.size() + 1));
        RectTransform* rect = node ? node->GetComponent<RectTransform>() : nullptr;
        if (!rect) {
            Log::Error("script: no UI element at \"" + path + "\" to click");
            break;
        }
        auto corners = rect->WorldCorners();
        Vec3 centre = (corners[0] + corners[2]) * 0.5f;
        // Corner heights count upwards and UI points downwards, so y is flipped: 200 in a 960 high
        // UI becomes 760. The result is already in UI points, so ToUi is not applied.
        Vec2 ui(centre.x, uiSize.y - centre.y);
        EventSystem& events = world.GetService<EventSystem>();
        events.PointerDown(ui);
        events.PointerUp(ui);
        break;
    }
    case ScriptEvent::Kind::Quit: world.Quit(); break;
    }
}

} // namespace engine
