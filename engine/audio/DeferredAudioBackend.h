#pragma once
// A backend whose device opens on a thread of its own. Opening a sound device can take tens of
// milliseconds (the sound server, the libraries' configuration), and the first frame need not
// wait for it. Until the device is open nothing is heard; from then on every step brings it in
// line with the sources, each playing from where game time has taken it, as a backend does
// with sources it sees for the first time.

#include <functional>
#include <future>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

class DeferredAudioBackend : public AudioBackend {
public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    // Starts `open` on a thread; a null result is the null backend.
    explicit DeferredAudioBackend(Opener open);
    // Waits for the opening to finish, then closes the device.
    ~DeferredAudioBackend() override;

    // "opening" until the device is open, then the device's backend's name.
    const char* Name() const override;
    // Nothing until the device is open; then the device's own rendering.
    void Render(std::span<const AudioVoice> voices, float listenerVolume) override;
    // Waits until the device is open, and gives its backend.
    AudioBackend& Wait();

private:
    AudioBackend* Ready() const; // the backend once opened, else none; never waits
    mutable std::future<std::unique_ptr<AudioBackend>> pending;
    mutable std::unique_ptr<AudioBackend> opened;
};

} // namespace engine
