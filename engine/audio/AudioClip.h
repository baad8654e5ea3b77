#pragma once
// A sound: 16-bit PCM, mono or stereo. Compressed clips (Ogg) know their length when loaded
// and decode on the first use of their samples (the first play), not while the game starts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Resource.h"

namespace engine {

class AudioClip : public Resource {
public:
    // `samples` are interleaved frames; channels is 1 or 2.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples);
    // A clip of `frames` frames whose samples `decode` makes when they are first asked for;
    // whatever it gives is cut or padded with silence to that length.
    AudioClip(std::string name, int channels, int sampleRate, int frames, std::function<std::vector<std::int16_t>()> decode);

    // A clip of silence, for tests and for sounds the content has not provided yet.
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds, int sampleRate = 22050);

    // The name the game looks clips up by; for loaded clips the last segment of the path.
    const std::string& Name() const { return name; }
    // Seconds at pitch 1.
    float Length() const;
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    int FrameCount() const { return frames; }
    const std::vector<std::int16_t>& Samples() const;
    // False until a compressed clip's samples were first asked for.
    bool Decoded() const { return !decode; }

private:
    std::string name;
    int channels;
    int sampleRate;
    int frames;
    mutable std::vector<std::int16_t> samples;
    mutable std::function<std::vector<std::int16_t>()> decode;
};

// Decoders: none (after one log line naming `file`) when the bytes are not a clip they read.
std::shared_ptr<AudioClip> LoadWav(std::string_view bytes, std::string name, std::string_view file);
std::shared_ptr<AudioClip> LoadOgg(std::string_view bytes, std::string name, std::string_view file);

// Makes ".wav" and ".ogg" files under the content folder loadable as AudioClip.
void RegisterAudioLoaders();

} // namespace engine
