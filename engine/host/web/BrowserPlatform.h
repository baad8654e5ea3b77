#pragma once
// What the engine's core needs from the browser, handed to it through its seams: the store's
// files are copied into the page's local storage after each save, and the browser's language
// is the device language. The core itself includes no emscripten header.

namespace engine::web {

// Installs both; call once at boot, before the store opens (an explicit --language wins after).
void UseBrowserPlatform();

} // namespace engine::web
