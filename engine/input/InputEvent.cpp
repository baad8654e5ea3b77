/*
 * Turns keys into text and back through one table indexed by the enum's value.
 */
#include "engine/input/InputEvent.h"

#include <array>

namespace engine {

namespace {
// The order must match Key's declaration, since a name's index is its key's value. The size comes
// from Backspace, which must therefore stay the last key.
constexpr std::array<const char*, static_cast<size_t>(Key::Backspace) + 1> names{
    "Unknown", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "Space", "Enter", "Escape", "Tab", "Backspace",
};
} // namespace

const char* KeyName(Key key) {
    auto index = static_cast<size_t>(key);
    return index < names.size() ? names[index] : "Unknown";
}

Key KeyFromName(std::string_view name) {
    for (size_t i = 1; i < names.size(); ++i) {
        if (name == names[i]) return static_cast<Key>(i);
    }
    return Key::Unknown;
}

} // namespace engine
