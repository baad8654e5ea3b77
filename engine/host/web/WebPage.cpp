#include "engine/host/web/WebPage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

namespace {

EM_JS(void, schoolrun_post_event, (const char* line), {
    if (Module["onGameEvent"]) Module["onGameEvent"](UTF8ToString(line));
});

EM_JS(void, schoolrun_console, (int level, const char* text), {
    var line = UTF8ToString(text);
    if (level == 2) console.error(line);
    else if (level == 1) console.warn(line);
    else console.info(line);
});

EM_JS(void, schoolrun_show_error, (const char* text), {
    if (Module["onGameError"]) Module["onGameError"](UTF8ToString(text));
});

EM_JS(double, schoolrun_canvas_left, (), { return Module["canvas"].getBoundingClientRect().left; });
EM_JS(double, schoolrun_canvas_top, (), { return Module["canvas"].getBoundingClientRect().top; });

// The screen's insets (the #safe probe's padding is env(safe-area-inset-*)), less the part of
// the window the canvas leaves out (a centred column): top, right, bottom, left.
EM_JS(void, schoolrun_safe_insets, (double* out), {
    var probe = document.getElementById("safe");
    var values = [0, 0, 0, 0];
    if (probe) {
        var style = getComputedStyle(probe);
        var box = Module["canvas"].getBoundingClientRect();
        var width = document.documentElement.clientWidth || window.innerWidth;
        var height = document.documentElement.clientHeight || window.innerHeight;
        values = [parseFloat(style.paddingTop) - box.top, parseFloat(style.paddingRight) - (width - box.right),
                  parseFloat(style.paddingBottom) - (height - box.bottom), parseFloat(style.paddingLeft) - box.left];
    }
    for (var i = 0; i < 4; i++) HEAPF64[(out >> 3) + i] = Math.max(0, values[i] || 0);
});

EM_JS(int, schoolrun_page_away, (), {
    if (document.visibilityState === "hidden") return 1;
    return Module["covered"] ? 2 : 0;
});

// What an earlier visit saved (BrowserPlatform.cpp mirrors each save into local storage under
// the file's path) goes back into the in-memory folder. Without local storage (some private
// windows, storage turned off) the game still plays, unsaved.
EM_JS(int, schoolrun_restore_storage, (const char* path), {
    var folder = UTF8ToString(path);
    try {
        FS.mkdirTree(folder);
        for (var i = 0; i < localStorage.length; i++) {
            var key = localStorage.key(i);
            if (key.lastIndexOf(folder + "/", 0) !== 0 || key.indexOf("/", folder.length + 1) !== -1) continue;
            FS.writeFile(key, localStorage.getItem(key));
        }
        return 1;
    } catch (e) {
        console.warn("browser storage: cannot read the saves in " + folder + " (" + e + "); progress will not be kept");
        return 0;
    }
});

// Browsers start Web Audio suspended until a gesture. Chrome counts touchend, not
// touchstart, as one, so every kind of gesture resumes the OpenAL contexts.
EM_JS(void, schoolrun_unlock_audio_on_gesture, (), {
    var contexts = function() {
        var list = [];
        if (typeof AL !== "undefined" && AL.contexts) {
            for (var id in AL.contexts) {
                if (AL.contexts[id] && AL.contexts[id].audioCtx) list.push(AL.contexts[id].audioCtx);
            }
        }
        return list;
    };
    var resume = function() {
        if (Module["audioHeld"]) return;
        contexts().forEach(function(audio) {
            if (audio.state === "suspended") audio.resume();
        });
    };
    ["pointerdown", "pointerup", "touchend", "mousedown", "keydown"].forEach(function(name) {
        window.addEventListener(name, resume, true);
    });
    // Emscripten 3.1.6's OpenAL seeks past the last buffer of the queue when the offset is at
    // or beyond the clip's end (a looped clip's game time goes on), and throws. The same seek,
    // with the offset kept inside the queue.
    if (typeof AL !== "undefined") {
        AL.sourceSeek = function(src, offset) {
            var playing = src.state == 0x1012;
            if (playing) AL.setSourceState(src, 0x1011);
            var total = AL.sourceDuration(src);
            if (total > 0 && src.bufQueue.length && src.bufQueue[0].audioBuf) {
                offset = src.looping ? offset % total : Math.min(offset, total);
                src.bufsProcessed = 0;
                while (src.bufsProcessed < src.bufQueue.length - 1 && src.bufQueue[src.bufsProcessed].audioBuf &&
                       offset > src.bufQueue[src.bufsProcessed].audioBuf.duration) {
                    offset -= src.bufQueue[src.bufsProcessed].audioBuf.duration;
                    src.bufsProcessed++;
                }
                src.bufOffset = offset;
            }
            if (playing) AL.setSourceState(src, 0x1012);
        };
    }
    Module["holdAudio"] = function(held) {
        Module["audioHeld"] = held;
        // A page shown again may only go on with sound that a gesture has started before.
        var unlocked = !navigator.userActivation || navigator.userActivation.hasBeenActive;
        contexts().forEach(function(audio) {
            if (held && audio.state === "running") audio.suspend();
            else if (!held && unlocked && audio.state === "suspended") audio.resume();
        });
    };
    Module["audioState"] = function() {
        var list = contexts();
        return list.length ? list[0].state : "none";
    };
});

EM_JS(void, schoolrun_hold_audio, (int held), {
    if (Module["holdAudio"]) Module["holdAudio"](!!held);
});

} // namespace

namespace engine::web {

SafeAreaInsets CanvasSafeArea() {
    double sides[4] = {0, 0, 0, 0};
    schoolrun_safe_insets(sides);
    return {static_cast<float>(sides[0]), static_cast<float>(sides[1]), static_cast<float>(sides[2]), static_cast<float>(sides[3])};
}

PageAway Away() {
    const int away = schoolrun_page_away();
    return away == 1 ? PageAway::Hidden : away == 2 ? PageAway::Covered : PageAway::None;
}

void HoldAudio(bool held) { schoolrun_hold_audio(held ? 1 : 0); }

void UnlockAudioOnGesture() { schoolrun_unlock_audio_on_gesture(); }

void PostEvent(std::string_view jsonLine) { schoolrun_post_event(std::string(jsonLine).c_str()); }

void Console(LogLevel level, std::string_view text) { schoolrun_console(static_cast<int>(level), std::string(text).c_str()); }

void ShowError(std::string_view text) { schoolrun_show_error(std::string(text).c_str()); }

Vec2 CanvasCssSize() {
    double width = 0, height = 0;
    emscripten_get_element_css_size("#canvas", &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

double PixelRatio() {
    const double ratio = emscripten_get_device_pixel_ratio();
    return ratio > 0 ? ratio : 1.0;
}

Vec2 CanvasOrigin() { return {static_cast<float>(schoolrun_canvas_left()), static_cast<float>(schoolrun_canvas_top())}; }

void SetCanvasPixels(int width, int height) { emscripten_set_canvas_element_size("#canvas", width, height); }

bool RestoreStorage(const std::string& folder) { return schoolrun_restore_storage(folder.c_str()) != 0; }

} // namespace engine::web
