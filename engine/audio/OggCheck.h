#pragma once
// The checks an Ogg Vorbis file passes before the decoder reads it: whole pages with good
// checksums from the first byte to the last, and a Vorbis identification header with values
// the decoder supports. See docs/outside-input.md.

#include <string>
#include <string_view>

namespace engine::oggcheck {

struct Stream {
    int Channels = 0;
    int SampleRate = 0;
};

// The stream's first header, or false with `why` (the page or the value that is wrong).
bool Check(std::string_view bytes, Stream& stream, std::string& why);

} // namespace engine::oggcheck
