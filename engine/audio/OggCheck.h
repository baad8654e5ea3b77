#pragma once
// The checks an Ogg Vorbis file passes before the decoder reads it: whole pages with good
// checksums from the first byte to the last, and a Vorbis identification header with values
// the decoder supports. See docs/outside-input.md.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::oggcheck {

struct Stream {
    int Channels = 0;
    int SampleRate = 0;
};

// The checksum of one whole page of `length` bytes, its own four checksum bytes counted as
// zero (Ogg's CRC-32: polynomial 0x04C11DB7, no reflection, starting at 0).
std::uint32_t PageChecksum(const unsigned char* page, size_t length);

// The stream's first header, or false with `why` (the page or the value that is wrong).
bool Check(std::string_view bytes, Stream& stream, std::string& why);

} // namespace engine::oggcheck
