#include "engine/host/web/WebInput.h"

#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"

namespace engine {

struct WebInput::State {
    InputSystem& Input;
    Vec2 Origin{0, 0};
    float Scale = 1;
    Vec2 Size{0, 0};
    bool MouseDown = false;

    Vec2 ToCanvas(long clientX, long clientY) const {
        return {(static_cast<float>(clientX) - Origin.x) * Scale, (static_cast<float>(clientY) - Origin.y) * Scale};
    }
    bool Inside(Vec2 p) const { return p.x >= 0 && p.y >= 0 && p.x < Size.x && p.y < Size.y; }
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
        if (!s.Inside(p)) return EM_FALSE;
        s.MouseDown = true;
        s.Input.PointerDown(0, p);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (!s.MouseDown) return EM_FALSE;
        s.Input.PointerMove(0, p);
        return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (!s.MouseDown) return EM_FALSE;
        s.MouseDown = false;
        s.Input.PointerUp(0, p);
        return EM_TRUE;
    default: return EM_FALSE;
    }
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto& s = *static_cast<WebInput::State*>(data);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        // Touch ids start at 0 in most browsers; the mouse owns pointer 0.
        const int id = static_cast<int>(t.identifier) + 1;
        const Vec2 p = s.ToCanvas(t.clientX, t.clientY);
        switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: s.Input.PointerDown(id, p); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: s.Input.PointerMove(id, p); break;
        default: s.Input.PointerUp(id, p); break;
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
        if (!e->repeat) s.Input.KeyDown(key);
    } else {
        s.Input.KeyUp(key);
    }
    // Arrows and space would scroll the page.
    return EM_TRUE;
}

} // namespace

WebInput::WebInput(InputSystem& input) : state(std::make_unique<State>(State{input})) {
    void* data = state.get();
    emscripten_set_mousedown_callback("#canvas", data, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, OnMouse);
    emscripten_set_touchstart_callback("#canvas", data, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback("#canvas", data, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback("#canvas", data, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback("#canvas", data, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, OnKey);
}

WebInput::~WebInput() {
    emscripten_set_mousedown_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback("#canvas", nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

void WebInput::SetCanvas(Vec2 origin, float pixelsPerCss, Vec2 size) {
    state->Origin = origin;
    state->Scale = pixelsPerCss;
    state->Size = size;
}

} // namespace engine
