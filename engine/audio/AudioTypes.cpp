// Registration lives apart from the component: a clip field reads through the resource
// loader, which code that only plays clips made in memory does not need.

#include "engine/audio/AudioSource.h"
#include "engine/content/ComponentRegistry.h"

namespace engine {

void AudioSource::RegisterType() {
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Property<std::shared_ptr<AudioClip>>(
            "clip", [](const AudioSource& s) { return s.Clip(); },
            [](AudioSource& s, std::shared_ptr<AudioClip> c) { s.SetClip(std::move(c)); })
        .Field("volume", &AudioSource::Volume)
        .Field("pitch", &AudioSource::Pitch)
        .Field("loop", &AudioSource::Loop)
        .Field("playOnAwake", &AudioSource::PlayOnAwake)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

void RegisterAudioTypes() { AudioSource::RegisterType(); }

} // namespace engine
