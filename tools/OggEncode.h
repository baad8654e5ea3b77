#pragma once
// Ogg Vorbis files of the synthesised sounds, through Debian's libvorbisenc: what the build
// ships (a tenth of the WAV's size); the engine decodes them with stb_vorbis.

#include <cstdint>
#include <vector>

namespace tools {

// Quality as libvorbis counts it (-0.1 .. 1.0; 0.2 is oggenc's "-q 2"). The stream's serial
// number is fixed, so a rebuild by the same tool gives the same file.
std::vector<std::uint8_t> OggVorbisBytes(const std::vector<std::int16_t>& samples, int rate, float quality = 0.2f);

} // namespace tools
