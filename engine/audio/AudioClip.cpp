/*
 * Holds 16-bit samples that are either given up front or made by a stored function on the first
 * request. Both constructors clamp the channels to 1 or 2 and the rate to at least 1, so the
 * divisions here never meet zero. The frame count is fixed at construction, so the length is known
 * before decoding.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<std::int16_t> samples)
    : name(std::move(name)), channels(std::clamp(channels, 1, 2)), sampleRate(std::max(sampleRate, 1)),
      frames(0), samples(std::move(samples)) {
    // A trailing partial frame would read past the end in the backends.
    frames = static_cast<int>(this->samples.size() / static_cast<size_t>(this->channels));
    // Seven stereo samples make 3 frames, and the seventh is dropped.
    this->samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(this->channels));
}

AudioClip::AudioClip(std::string name, int channels, int sampleRate, int frames, std::function<std::vector<std::int16_t>()> decode)
    : name(std::move(name)), channels(std::clamp(channels, 1, 2)), sampleRate(std::max(sampleRate, 1)),
      frames(std::max(frames, 0)), decode(std::move(decode)) {}

const std::vector<std::int16_t>& AudioClip::Samples() const {
    if (decode) {
        samples = decode();
        // Clearing the function marks the clip as decoded and releases whatever it captured.
        decode = nullptr;
        samples.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels), 0);
    }
    return samples;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds, int sampleRate) {
    auto frames = static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(sampleRate) + 0.5f);
    return std::make_shared<AudioClip>(std::move(name), 1, sampleRate, std::vector<std::int16_t>(frames, 0));
}

float AudioClip::Length() const {
    return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate);
}

} // namespace engine
