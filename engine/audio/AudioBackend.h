#pragma once
// What makes the sound: the audio system hands a backend every live source once per step.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/audio/AudioSource.h"

namespace engine {

struct AudioVoice {
    std::uint64_t Id;  // the source's instance id
    const AudioSource* Source;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    // Brings the output in line with the sources. A source missing from `voices` is gone.
    virtual void Render(std::span<const AudioVoice> voices, float listenerVolume) = 0;
};

// Silent: the sources' own game-time state is all there is (headless runs, tests, no device).
class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    void Render(std::span<const AudioVoice>, float) override {}
};

} // namespace engine
