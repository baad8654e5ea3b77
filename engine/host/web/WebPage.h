#pragma once
// The host's calls into its HTML page (web/index.html): event lines and log lines for the page,
// the canvas's size in the browser, and the browser storage behind the save folder.

#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace engine::web {

// One JSON text a call; the page keeps them (window.schoolrun.events) for tests and tools.
void PostEvent(std::string_view jsonLine);
// The browser console at the line's level, so errors show as errors.
void Console(LogLevel level, std::string_view text);
// Shown on the page over the canvas: the game cannot go on.
void ShowError(std::string_view text);

// The canvas's size in CSS pixels and the screen's pixels per CSS pixel.
Vec2 CanvasCssSize();
double PixelRatio();
// The canvas's top-left corner in the window, in CSS pixels.
Vec2 CanvasOrigin();
// Sets the canvas's drawing buffer.
void SetCanvasPixels(int width, int height);

// How far the screen's unsafe edges (env(safe-area-inset-*)) reach into the canvas, in CSS
// pixels from each of its sides.
SafeAreaInsets CanvasSafeArea();

// Why the game should wait: none, the page is hidden (another tab, the phone locked, the app
// in the background), or covered (the "turn your phone" note).
enum class PageAway { None, Hidden, Covered };
PageAway Away();

// Sound starts with the first touch, click or key (Module.audioState() tells the page).
void UnlockAudioOnGesture();
// Holds the sound while the game waits (Web Audio suspended); lets it go on again, if a gesture
// has unlocked it before.
void HoldAudio(bool held);

// Writes what an earlier visit saved back into `folder` (of the in-memory file system); false
// when the browser keeps no storage for the page.
bool RestoreStorage(const std::string& folder);

} // namespace engine::web
