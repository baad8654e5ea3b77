// Ogg Vorbis through Debian's stb library (the decoder is compiled into libstb).

#include <cstdlib>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// The whole stream as 16-bit frames, at most two channels (front left and right).
std::vector<std::int16_t> Decode(const std::string& bytes, const std::string& file) {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    std::vector<std::int16_t> samples;
    if (frames < 0 || !decoded) {
        Log::Error(file + ": the Ogg Vorbis stream does not decode; it plays as silence");
        return samples;
    }
    if (channels == 1 || channels == 2) {
        samples.assign(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    } else {
        samples.resize(static_cast<size_t>(frames) * 2);
        for (int f = 0; f < frames; ++f) {
            samples[static_cast<size_t>(f) * 2] = decoded[f * channels];
            samples[static_cast<size_t>(f) * 2 + 1] = decoded[f * channels + 1];
        }
    }
    std::free(decoded);
    return samples;
}

} // namespace

std::shared_ptr<AudioClip> LoadOgg(std::string_view bytes, std::string name, std::string_view file) {
    // The headers and the length now; the samples when the clip is first played.
    int error = 0;
    stb_vorbis* stream = stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &error, nullptr);
    if (!stream) {
        Log::Error(std::string(file) + ": not a readable Ogg Vorbis file");
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(stream);
    const int frames = static_cast<int>(stb_vorbis_stream_length_in_samples(stream));
    stb_vorbis_close(stream);
    const int channels = info.channels >= 2 ? 2 : 1;
    const int rate = static_cast<int>(info.sample_rate);
    if (frames <= 0) {
        // No length in the stream's last page: decode now to learn it.
        std::vector<std::int16_t> samples = Decode(std::string(bytes), std::string(file));
        if (samples.empty()) return nullptr;
        return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(samples));
    }
    return std::make_shared<AudioClip>(std::move(name), channels, rate, frames,
                                       [kept = std::string(bytes), where = std::string(file)] { return Decode(kept, where); });
}

} // namespace engine
