/*
 * Mirrors the game's audio sources onto OpenAL sources, once per Render call. Each live source is
 * matched by id to a Voice record of what the device was last told, and Sync sends play, pause or
 * stop only where the wanted state differs or the position jumped. Voices not seen in the frame
 * are then deleted, and after them the buffers no longer needed. Sync and BufferFor rely on Render
 * having made the context current. The backend owns the device and context it is given.
 */
#include "engine/audio/openal/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

class OpenALBackend : public AudioBackend {
public:
    OpenALBackend(ALCdevice* device, ALCcontext* context) : device(device), context(context) {}
    // OpenAL refuses to delete a buffer that is still attached to a source, so the sources go
    // first. The context stops being current before it is destroyed, and the device closes last.
    ~OpenALBackend() override {
        alcMakeContextCurrent(context);
        for (auto& [id, voice] : voices) alDeleteSources(1, &voice.Source);
        for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.Buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    const char* Name() const override { return "openal"; }

    void Render(std::span<const AudioVoice> live, float listenerVolume) override {
        alcMakeContextCurrent(context);
        alListenerf(AL_GAIN, listenerVolume);
        ++frame;
        for (const AudioVoice& v : live) Sync(v.Id, *v.Source);
        // Sources gone from the scene, then clips no source holds any more.
        for (auto it = voices.begin(); it != voices.end();) {
            // Sync stamps SeenFrame with the current frame, so an older stamp means the id was
            // absent from live this time.
            if (it->second.SeenFrame != frame) {
                alSourceStop(it->second.Source);
                alDeleteSources(1, &it->second.Source);
                it = voices.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = buffers.begin(); it != buffers.end();) {
            bool used = std::any_of(voices.begin(), voices.end(), [&](const auto& v) { return v.second.Clip == it->first; });
            // A clip that is still alive keeps its buffer even while nothing plays it, which saves
            // another upload. A buffer attached to a source could not be deleted yet.
            if (!used && it->second.Owner.expired()) {
                alDeleteBuffers(1, &it->second.Buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    struct Voice {
        ALuint Source = 0;
        const AudioClip* Clip = nullptr;
        AudioSource::PlaybackState State = AudioSource::PlaybackState::Stopped;
        // The source's serial at the last Sync; a different value counts as a jump, so playback
        // restarts from the source's own time.
        std::uint32_t Serial = 0;
        std::uint64_t SeenFrame = 0;
    };
    struct ClipBuffer {
        // Weak, so the cache keeps no clip alive; expiry tells when the raw pointer key has
        // outlived its clip.
        std::weak_ptr<AudioClip> Owner;
        ALuint Buffer = 0;
    };

    ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end() && !it->second.Owner.expired()) return it->second.Buffer;
        // Found but expired: a new clip now sits at a dead one's address, and the old samples must
        // not be played for it.
        if (it != buffers.end()) {
            alDeleteBuffers(1, &it->second.Buffer);
            buffers.erase(it);
        }
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto& samples = clip->Samples();
        alBufferData(buffer, clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->SampleRate());
        buffers[clip.get()] = {clip, buffer};
        return buffer;
    }

    void Sync(std::uint64_t id, const AudioSource& source) {
        using State = AudioSource::PlaybackState;
        Voice& voice = voices[id];
        voice.SeenFrame = frame;
        if (voice.Source == 0) {
            alGenSources(1, &voice.Source);
            alSourcei(voice.Source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(voice.Source, AL_POSITION, 0, 0, 0);
        }
        const ALuint al = voice.Source;
        const auto& clip = source.Clip();
        if (clip.get() != voice.Clip) {
            // OpenAL refuses to change AL_BUFFER on a playing or paused source. Recording Stopped
            // below makes a playing source start the new clip afresh.
            alSourceStop(al);
            alSourcei(al, AL_BUFFER, clip && clip->FrameCount() > 0 ? static_cast<ALint>(BufferFor(clip)) : 0);
            voice.Clip = clip.get();
            voice.State = State::Stopped;
        }
        alSourcef(al, AL_GAIN, std::max(0.0f, source.Volume));
        // The device cannot hold a sound still; the game-time state does that.
        alSourcef(al, AL_PITCH, std::clamp(source.Pitch, 0.01f, 16.0f));
        alSourcei(al, AL_LOOPING, source.Loop ? AL_TRUE : AL_FALSE);

        const State wanted = voice.Clip && voice.Clip->FrameCount() > 0 ? source.State() : State::Stopped;
        const bool jumped = source.Serial() != voice.Serial;
        voice.Serial = source.Serial();
        if (wanted == State::Playing && (voice.State != State::Playing || jumped)) {
            // Resuming from a pause keeps the device's own position. Every other start, including
            // a jump, stops and seeks first.
            if (voice.State == State::Paused && !jumped) {
                alSourcePlay(al);
            } else {
                alSourceStop(al);
                // Devices refuse an offset at or past the clip's end: wrap it for loops, hold
                // it just inside otherwise.
                const float length = voice.Clip->Length();
                float offset = source.Time();
                // With a clip of 2 s and a time of 5 s, a loop starts at 1 s and a one-shot sound
                // at 1.998 s.
                if (length > 0 && offset >= length) offset = source.Loop ? std::fmod(offset, length) : length * 0.999f;
                alSourcef(al, AL_SEC_OFFSET, std::max(0.0f, offset));
                alSourcePlay(al);
            }
        } else if (wanted == State::Paused && voice.State != State::Paused) {
            alSourcePause(al);
        } else if (wanted == State::Stopped && voice.State != State::Stopped && (jumped || voice.State == State::Paused)) {
            // A clip that reached its end in game time is left to finish on the device: the
            // device runs a step behind and would otherwise lose the tail.
            alSourceStop(al);
        }
        voice.State = wanted;
    }

    ALCdevice* device;
    ALCcontext* context;
    std::unordered_map<std::uint64_t, Voice> voices;
    std::map<const AudioClip*, ClipBuffer> buffers;
    std::uint64_t frame = 0;
};

} // namespace

std::unique_ptr<AudioBackend> CreateOpenALBackend(const OpenALOptions& options) {
    ALCdevice* device = alcOpenDevice(options.DeviceName.empty() ? nullptr : options.DeviceName.c_str());
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context) {
        if (device) alcCloseDevice(device);
        Log::Warning("No sound device opened; the game runs silent");
        return std::make_unique<NullAudioBackend>();
    }
    return std::make_unique<OpenALBackend>(device, context);
}

void UseOpenALBackend(const OpenALOptions& options) {
    // The options are captured by copy, because the factory can run after the caller's object is
    // gone.
    AudioSystem::SetBackendFactory([options] { return CreateOpenALBackend(options); });
}

} // namespace engine
