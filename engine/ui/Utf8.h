#pragma once
// UTF-8 to codepoints: text is stored as UTF-8 and measured by codepoint.

#include <string>
#include <string_view>

namespace engine {

struct Utf8 {
    // Malformed bytes each become U+FFFD, so a broken label still measures and draws.
    static std::u32string Decode(std::string_view text);
    static std::string Encode(std::u32string_view text);
};

} // namespace engine
