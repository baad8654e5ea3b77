// Calls for the page's tools and the browser tests: the key-value store's keys (what any
// player can change in the browser's storage panel anyway) and where a UI element is.

#include <emscripten.h>

#include <string>

#include "engine/core/KeyValueStore.h"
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

} // extern "C"
