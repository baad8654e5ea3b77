#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {
namespace {

AudioSystem::BackendFactory& Factory() {
    static AudioSystem::BackendFactory factory;
    return factory;
}

} // namespace

AudioSystem::AudioSystem(World&) {
    if (Factory()) backend = Factory()();
    if (!backend) backend = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetBackendFactory(BackendFactory factory) { Factory() = std::move(factory); }

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> value) {
    backend = value ? std::move(value) : std::make_unique<NullAudioBackend>();
}

void AudioSystem::Add(AudioSource& source) {
    for (const auto& s : sources) {
        if (s.Get() == &source) return;
    }
    sources.emplace_back(&source);
}

void AudioSystem::Step(float deltaTime) {
    std::erase_if(sources, [](const Ref<AudioSource>& s) { return !s; });
    // The device hears what this frame's updates asked for (a Play starts at its position),
    // then game time moves every source on for the frame just run.
    voices.clear();
    for (const auto& ref : sources) voices.push_back({ref.Get()->InstanceId(), ref.Get()});
    backend->Render(voices, AudioListener::Volume());
    for (const auto& ref : sources) ref.Get()->Advance(deltaTime);
}

void AudioSystem::Shutdown() {
    // Silence the device before the sources go away one by one.
    sources.clear();
    voices.clear();
    backend->Render({}, AudioListener::Volume());
}

} // namespace engine
