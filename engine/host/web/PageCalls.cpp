// Calls for the page's tools and the browser tests: the key-value store's keys (what any
// player can change in the browser's storage panel anyway), where a UI element or a node is, the safe
// area the UI is given and the game's clock.

#include <emscripten.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "engine/host/web/WebHost.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* schoolrun_store_get(const char* key) {
    static std::string value;
    value = engine::KeyValueStore::GetString(key);
    return value.c_str();
}

EMSCRIPTEN_KEEPALIVE void schoolrun_store_set(const char* key, const char* value) {
    engine::KeyValueStore::SetString(key, value);
}

// "x,y" in CSS pixels from the canvas's top-left, or "" when there is no such element.
EMSCRIPTEN_KEEPALIVE const char* schoolrun_ui_point(const char* nodePath) {
    static std::string text;
    text.clear();
    if (engine::WebHost* host = engine::WebHost::Running()) {
        if (auto point = host->PagePointOf(nodePath)) text = std::to_string(point->x) + "," + std::to_string(point->y);
    }
    return text.c_str();
}

// "x,y,z", the world position of the node at a path, or "" when there is none.
EMSCRIPTEN_KEEPALIVE const char* schoolrun_node_position(const char* nodePath) {
    static std::string text;
    text.clear();
    if (engine::WebHost* host = engine::WebHost::Running()) {
        if (auto p = host->PositionOf(nodePath)) text = std::to_string(p->x) + "," + std::to_string(p->y) + "," + std::to_string(p->z);
    }
    return text.c_str();
}

// The insets the UI keeps clear of, in drawing-buffer pixels: "top,right,bottom,left".
EMSCRIPTEN_KEEPALIVE const char* schoolrun_safe_area() {
    static std::string text;
    const engine::SafeAreaInsets s = engine::Application::SafeArea();
    text = std::to_string(s.Top) + "," + std::to_string(s.Right) + "," + std::to_string(s.Bottom) + "," + std::to_string(s.Left);
    return text.c_str();
}

// The game's clock in seconds (0 before the scene), to see that a hidden page waits.
EMSCRIPTEN_KEEPALIVE double schoolrun_game_time() {
    engine::WebHost* host = engine::WebHost::Running();
    engine::World* world = host ? host->GetWorld() : nullptr;
    return world ? world->GetClock().GameTime : 0.0;
}

} // extern "C"
