/*
 * Runs the opener through std::async and passes calls on to the backend it yields. Name, Render
 * and Wait all go through Ready, which takes the result out of the future once and keeps it.
 */
#include "engine/audio/DeferredAudioBackend.h"

#include <chrono>

namespace engine {

DeferredAudioBackend::DeferredAudioBackend(Opener open) : pending(std::async(std::launch::async, std::move(open))) {}

DeferredAudioBackend::~DeferredAudioBackend() {
    if (pending.valid()) pending.wait();
}

AudioBackend* DeferredAudioBackend::Ready() const {
    // A zero timeout polls without blocking; get then leaves the future invalid, so the result is
    // taken once.
    if (!opened && pending.valid() && pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        opened = pending.get();
        if (!opened) opened = std::make_unique<NullAudioBackend>();
    }
    return opened.get();
}

const char* DeferredAudioBackend::Name() const {
    const AudioBackend* backend = Ready();
    return backend ? backend->Name() : "opening";
}

void DeferredAudioBackend::Render(std::span<const AudioVoice> voices, float listenerVolume) {
    if (AudioBackend* backend = Ready()) backend->Render(voices, listenerVolume);
}

AudioBackend& DeferredAudioBackend::Wait() {
    if (pending.valid()) pending.wait();
    return *Ready();
}

} // namespace engine
