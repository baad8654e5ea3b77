#include "engine/host/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/host/desktop/WindowInput.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

namespace engine {

struct WebInput::State {
    WindowInput& Window;
    InputSystem& Input;
    Vec2 Origin{0, 0};
    bool MouseDown = false;
    long Finger = -1; // the touch that acts as the pointer, or none
    std::function<void()> SoundKey;

    // Client coordinates (CSS pixels) to framebuffer pixels from the canvas's top-left.
    Vec2 ToCanvas(long clientX, long clientY) const {
        return Window.FromWindow({static_cast<float>(clientX) - Origin.x, static_cast<float>(clientY) - Origin.y});
    }
};

namespace {

// The browser's physical key code ("ArrowUp", "KeyW", "Digit1", "Space") as the engine's key:
// the place on the keyboard counts, so WASD steer on any layout.
Key KeyFromCode(std::string_view code) {
    if (code.starts_with("Arrow")) return KeyFromName(code.substr(5));
    if (code.starts_with("Key") && code.size() == 4) return KeyFromName(code.substr(3));
    if (code.starts_with("Digit") && code.size() == 6) return KeyFromName("Num" + std::string(code.substr(5)));
    if (code == "NumpadEnter") return Key::Enter;
    return KeyFromName(code);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto& s = *static_cast<WebInput::State*>(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const Vec2 p = s.ToCanvas(e->clientX, e->clientY);
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        s.MouseDown = true;
        s.Window.Button(true, p);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        s.Window.Move(p);
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (!s.MouseDown) return EM_FALSE;
        s.MouseDown = false;
        s.Window.Button(false, p);
        return EM_TRUE;
    default: return EM_FALSE;
    }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& s = *static_cast<WebInput::State*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const Vec2 p = s.ToCanvas(t.clientX, t.clientY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (s.Finger >= 0) continue; // a second finger neither swipes nor taps
            s.Finger = t.identifier;
            s.Window.Move(p);
            s.Window.Button(true, p);
        } else if (t.identifier == s.Finger) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                s.Window.Move(p);
            } else {
                s.Finger = -1;
                s.Window.Button(false, p);
            }
        }
    }
    // Handled here: no scrolling, no pinch zoom, no mouse events made up from the touch.
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* data) {
    auto& s = *static_cast<WebInput::State*>(data);
    if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE; // the browser's own shortcuts
    const Key key = KeyFromCode(e->code);
    if (key == Key::Unknown) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) {
        if (e->repeat) return EM_TRUE;
        if (key == Key::M && s.SoundKey) s.SoundKey();
        s.Input.KeyDown(key);
    } else {
        s.Input.KeyUp(key);
    }
    // Arrows and space would scroll the page.
    return EM_TRUE;
}

// Subscribes the page's pointer, touch and key events to `data`'s handlers, or, with null
// data, takes the subscriptions away again.
void Listen(void* data) {
    const bool on = data != nullptr;
    emscripten_set_mousedown_callback("#canvas", data, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, on ? OnMouse : nullptr);
    emscripten_set_touchstart_callback("#canvas", data, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchmove_callback("#canvas", data, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchend_callback("#canvas", data, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_touchcancel_callback("#canvas", data, EM_TRUE, on ? OnTouch : nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, on ? OnKey : nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, on ? OnKey : nullptr);
}

} // namespace

WebInput::WebInput(WindowInput& window, InputSystem& input) : state(std::make_unique<State>(State{window, input, {0, 0}, false, -1, {}})) {
    Listen(state.get());
}

WebInput::~WebInput() { Listen(nullptr); }

void WebInput::SetCanvasOrigin(Vec2 origin) { state->Origin = origin; }

void WebInput::OnSoundKey(std::function<void()> toggle) { state->SoundKey = std::move(toggle); }

} // namespace engine
