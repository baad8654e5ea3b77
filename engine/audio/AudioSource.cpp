/*
 * Keeps a source's playback state and position in game time, for a backend to read. The source
 * joins the world's AudioSystem once, on waking or at its first Play, and the system then moves it
 * on through Advance. Play, Stop, a seek and a change of clip raise the serial; pausing, a loop's
 * wrap and running out leave it alone.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    if (value == clip) return;
    clip = std::move(value);
    state = PlaybackState::Stopped;
    time = 0;
    ++serial;
}

void AudioSource::Play() {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + GetNode().Path() + "\" cannot play while inactive or disabled");
        return;
    }
    Enlist();
    // A stopped source keeps the position SetTime gave it, so a seek to 2 s in a 5 s clip and then
    // Play starts at 2 s.
    if (state != PlaybackState::Stopped) time = 0;
    if (time >= clip->Length()) time = 0;
    state = PlaybackState::Playing;
    ++serial;
}

void AudioSource::Stop() {
    state = PlaybackState::Stopped;
    time = 0;
    ++serial;
}

void AudioSource::Pause() {
    if (state == PlaybackState::Playing) state = PlaybackState::Paused;
}

void AudioSource::UnPause() {
    if (state == PlaybackState::Paused) state = PlaybackState::Playing;
}

void AudioSource::SetTime(float seconds) {
    double length = clip ? clip->Length() : 0.0;
    time = std::clamp(static_cast<double>(seconds), 0.0, length);
    ++serial;
}

void AudioSource::Advance(float deltaTime) {
    if (state != PlaybackState::Playing) return;
    // A clip without length must not reach the loop branch, where fmod by zero gives NaN.
    if (!clip || clip->Length() <= 0) {
        Stop();
        return;
    }
    if (Pitch <= 0 || deltaTime <= 0) return;
    const double length = clip->Length();
    time += static_cast<double>(deltaTime) * Pitch;
    if (time < length) return;
    if (Loop) {
        // Keeps the overshoot: a 2 s clip at 1.9 s moved on by 0.3 s continues at 0.2 s.
        time = std::fmod(time, length);
    } else {
        state = PlaybackState::Stopped;
        time = 0;
    }
}

void AudioSource::Enlist() {
    if (enlisted) return;
    enlisted = true;
    GetWorld().GetService<AudioSystem>().Add(*this);
}

void AudioSource::Awake() { Enlist(); }

void AudioSource::OnEnable() {
    if (PlayOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (state != PlaybackState::Stopped) Stop();
}

namespace {
float listenerVolume = 1;
}

float AudioListener::Volume() { return listenerVolume; }
void AudioListener::SetVolume(float volume) { listenerVolume = std::clamp(volume, 0.0f, 1.0f); }

} // namespace engine
