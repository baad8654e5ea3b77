#pragma once
// The game's six sounds, synthesised from a few notes so that the files can be made again
// from source: mono, 22050 Hz, 16-bit PCM WAV.

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SynthSound {
    std::string Name; // the clip's name in the sound table, and its file name
    std::vector<std::int16_t> Samples;
};

constexpr int SynthRate = 22050;

std::vector<SynthSound> SynthesiseGameSounds();
// A complete WAV file of the samples.
std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int rate = SynthRate);

} // namespace tools
