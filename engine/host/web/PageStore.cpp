// The key-value store as the page sees it: tools and the browser tests read and write keys
// (the same as any player could through the browser's storage panel).

#include <emscripten.h>

#include <string>

#include "engine/core/KeyValueStore.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* schoolrun_store_get(const char* key) {
    static std::string value;
    value = engine::KeyValueStore::GetString(key);
    return value.c_str();
}

EMSCRIPTEN_KEEPALIVE void schoolrun_store_set(const char* key, const char* value) {
    engine::KeyValueStore::SetString(key, value);
}

} // extern "C"
