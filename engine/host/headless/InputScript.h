#pragma once
// The headless host's input script: timed input, one event a line ("120 swipe Left").
// The format is described in docs/headless.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/host/headless/HostInput.h"

namespace engine {

struct ScriptEvent {
    enum class Kind { Swipe, Cancel, Pointer, Key, Click, Quit };

    std::uint64_t Frame = 1;  // delivered at the start of this frame (the first frame is 1)
    Kind What = Kind::Quit;
    std::string Text;         // swipe id, key name or node path
    PointerKind Pointer = PointerKind::Down;
    Vec2 Position{0, 0};      // pixels of the virtual screen
    int Line = 0;

    // The event's own members for the events file: {"input": "swipe", "id": "Up"}.
    Json Fields() const;
};

struct InputScript {
    std::vector<ScriptEvent> Events; // by frame, file order within a frame

    // None with `error` set to "FILE:LINE: what is wrong" at the first bad line.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& file, std::string& error);
};

} // namespace engine
