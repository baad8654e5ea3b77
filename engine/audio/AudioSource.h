#pragma once
// The player of one clip on a node; a node may carry several. Playback state lives here and
// advances with game time (the audio system steps it), so every backend, and no backend at
// all, sees the same lengths and positions.

#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    ENGINE_COMPONENT(AudioSource)

    float Volume = 1;
    // Speed and tone: at pitch 2 a clip plays in half its length. Zero or below holds it still.
    float Pitch = 1;
    bool Loop = false;
    // Start playing whenever the source becomes active and enabled.
    bool PlayOnAwake = true;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // A different clip stops the source and rewinds it.
    void SetClip(std::shared_ptr<AudioClip> value);

    // Starts from the playback position; a source already playing (or paused) restarts from 0.
    // Needs a clip and an active, enabled source.
    void Play();
    // Stops and rewinds.
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return state == PlaybackState::Playing; }
    bool IsPaused() const { return state == PlaybackState::Paused; }

    // The playback position in seconds of the clip (0 to its length).
    float Time() const { return static_cast<float>(time); }
    void SetTime(float seconds);

    // What the backends read.
    enum class PlaybackState { Stopped, Playing, Paused };
    PlaybackState State() const { return state; }
    // Changes whenever the position jumps (play, restart, seek), so a backend knows to resync.
    std::uint32_t Serial() const { return serial; }

    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    void Enlist();
    // Moves the position on by `deltaTime` seconds of game time.
    void Advance(float deltaTime);

    std::shared_ptr<AudioClip> clip;
    PlaybackState state = PlaybackState::Stopped;
    double time = 0;
    std::uint32_t serial = 0;
    bool enlisted = false;
};

// The master volume every source is heard through.
class AudioListener {
public:
    static float Volume();
    static void SetVolume(float volume);
};

void RegisterAudioTypes();

} // namespace engine
