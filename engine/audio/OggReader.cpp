// Ogg Vorbis through Debian's stb library (the decoder is compiled into libstb).

#include <cstdlib>
#include <string>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> LoadOgg(std::string_view bytes, std::string name, std::string_view file) {
    int channels = 0, rate = 0;
    short* decoded = nullptr;
    int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &channels, &rate, &decoded);
    if (frames < 0 || !decoded) {
        Log::Error(std::string(file) + ": not a readable Ogg Vorbis file");
        return nullptr;
    }
    std::vector<std::int16_t> samples;
    if (channels == 1 || channels == 2) {
        samples.assign(decoded, decoded + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    } else {
        // More than two channels: keep the first two (front left and right).
        samples.resize(static_cast<size_t>(frames) * 2);
        for (int f = 0; f < frames; ++f) {
            samples[static_cast<size_t>(f) * 2] = decoded[f * channels];
            samples[static_cast<size_t>(f) * 2 + 1] = decoded[f * channels + 1];
        }
        channels = 2;
    }
    std::free(decoded);
    return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(samples));
}

} // namespace engine
