#pragma once
// UTF-8 to codepoints: text is stored as UTF-8 and measured by codepoint.

#include <string>
#include <string_view>

namespace engine {

// Malformed bytes each become U+FFFD, so a broken label still measures and draws.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

} // namespace engine
