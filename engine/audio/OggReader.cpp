// Ogg Vorbis through Debian's stb library (the decoder is compiled into libstb).

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggCheck.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The decoder's working memory (codebooks, windows, buffers) and the longest clip: both far
// beyond the game's sounds, and what keeps a hostile file from taking the machine's memory.
constexpr size_t MaxDecoderBytes = 4u << 20;
constexpr int MaxSeconds = 600;

} // namespace

std::shared_ptr<AudioClip> LoadOgg(std::string_view bytes, std::string name, std::string_view file) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Log::Error(std::string(file) + ": not a readable Ogg Vorbis file (" + why + ")");
        return nullptr;
    };
    oggcheck::Stream stream;
    std::string why;
    if (!oggcheck::Check(bytes, stream, why)) return fail(why);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("too large");

    // Every allocation of the decoder comes from this buffer: a file that asks for more is
    // refused, and nothing the decoder allocates can outlive the call.
    // Not zeroed: the decoder writes before it reads.
    const std::unique_ptr<char[]> arena(new char[MaxDecoderBytes]);
    stb_vorbis_alloc alloc{arena.get(), static_cast<int>(MaxDecoderBytes)};
    int error = 0;
    stb_vorbis* decoder = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                                 &error, &alloc);
    if (!decoder) return fail("decoder error " + std::to_string(error));
    const stb_vorbis_info info = stb_vorbis_get_info(decoder);
    // More than two channels: the decoder mixes them down to two.
    const int channels = info.channels >= 2 ? 2 : 1;
    const size_t maxFrames = static_cast<size_t>(MaxSeconds) * static_cast<size_t>(info.sample_rate);
    std::vector<std::int16_t> samples;
    std::vector<short> chunk(4096 * static_cast<size_t>(channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_short_interleaved(decoder, channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames) * channels);
        if (samples.size() / static_cast<size_t>(channels) > maxFrames) {
            stb_vorbis_close(decoder);
            return fail("longer than " + std::to_string(MaxSeconds) + " seconds");
        }
    }
    stb_vorbis_close(decoder);
    return std::make_shared<AudioClip>(std::move(name), channels, info.sample_rate, std::move(samples));
}

} // namespace engine
