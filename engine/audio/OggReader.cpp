// Ogg Vorbis through Debian's stb library (the decoder is compiled into libstb). A clip reads
// its headers and its length when it loads and decodes its samples on their first use.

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

// Every allocation of the decoder comes from its own buffer: a file that asks for more is
// refused, and nothing the decoder allocates can outlive it.
struct Decoder {
    // Not zeroed: the decoder writes before it reads.
    std::unique_ptr<char[]> arena{new char[MaxDecoderBytes]};
    stb_vorbis* stream = nullptr;
    int error = 0;
    explicit Decoder(std::string_view bytes) {
        stb_vorbis_alloc alloc{arena.get(), static_cast<int>(MaxDecoderBytes)};
        stream = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                        &error, &alloc);
    }
    ~Decoder() {
        if (stream) stb_vorbis_close(stream);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
};

// The whole stream as 16-bit frames (more than two channels mixed down to two); empty with
// `why` set when it does not decode or runs longer than allowed.
std::vector<std::int16_t> DecodeAll(std::string_view bytes, int channels, std::string& why) {
    std::vector<std::int16_t> samples;
    Decoder decoder(bytes);
    if (!decoder.stream) {
        why = "decoder error " + std::to_string(decoder.error);
        return samples;
    }
    const size_t maxFrames = static_cast<size_t>(MaxSeconds) * static_cast<size_t>(stb_vorbis_get_info(decoder.stream).sample_rate);
    std::vector<short> chunk(4096 * static_cast<size_t>(channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_short_interleaved(decoder.stream, channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(frames) * channels);
        if (samples.size() / static_cast<size_t>(channels) > maxFrames) {
            why = "longer than " + std::to_string(MaxSeconds) + " seconds";
            samples.clear();
            return samples;
        }
    }
    return samples;
}

} // namespace

std::shared_ptr<AudioClip> LoadOgg(std::string_view bytes, std::string name, std::string_view file) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Log::Error(std::string(file) + ": not a readable Ogg Vorbis file (" + why + ")");
        return nullptr;
    };
    oggcheck::Stream checked;
    std::string why;
    if (!oggcheck::Check(bytes, checked, why)) return fail(why);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("too large");

    // The headers and the length now; the samples when the clip is first played.
    int channels = 1, rate = 0, frames = 0;
    {
        Decoder decoder(bytes);
        if (!decoder.stream) return fail("decoder error " + std::to_string(decoder.error));
        const stb_vorbis_info info = stb_vorbis_get_info(decoder.stream);
        channels = info.channels >= 2 ? 2 : 1;
        rate = static_cast<int>(info.sample_rate);
        const unsigned length = stb_vorbis_stream_length_in_samples(decoder.stream);
        if (length > static_cast<unsigned>(MaxSeconds) * info.sample_rate) {
            return fail("longer than " + std::to_string(MaxSeconds) + " seconds");
        }
        frames = static_cast<int>(length);
    }
    if (frames <= 0) {
        // No length in the stream's last page: decode now to learn it.
        std::vector<std::int16_t> samples = DecodeAll(bytes, channels, why);
        if (!why.empty()) return fail(why);
        return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(samples));
    }
    return std::make_shared<AudioClip>(
        std::move(name), channels, rate, frames, [kept = std::string(bytes), where = std::string(file), channels] {
            std::string broken;
            std::vector<std::int16_t> samples = DecodeAll(kept, channels, broken);
            if (!broken.empty()) Log::Error(where + ": the Ogg Vorbis stream does not decode (" + broken + "); it plays as silence");
            return samples;
        });
}

} // namespace engine
