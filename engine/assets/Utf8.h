#pragma once
// UTF-8 to code points; a malformed byte becomes U+FFFD and decoding goes on.

#include <string>
#include <string_view>

namespace engine {

std::u32string DecodeUtf8(std::string_view text);

} // namespace engine
