#pragma once
// Named sounds played through audio sources on the manager's node. PlayOnce keeps one source
// per clip (restarts rather than doubles, may loop, fade in and report its end); PlayMulty
// plays overlapping one-shot copies on idle or new sources, at most five at once. The clip
// table comes from the scene content. Playing by name needs the save's sound switch on.

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "frame/SingletonMono.h"

namespace Frame {

// A clip of the table with the volume it plays at. A value: copies are independent.
struct SoundArg {
    std::shared_ptr<engine::AudioClip> audioClip;
    float volume = 0;

    template <class V> void Visit(V& v) { v("audioClip", audioClip); v("volume", volume); }
};

class SoundManager : public SingletonMono<SoundManager> {
public:
    ENGINE_COMPONENT(SoundManager)
    static constexpr const char* FullTypeName = "Frame.SoundManager";
    static void RegisterType();

    // A completion callback. Copies are the same callback: registering a copy again is a no-op.
    class SoundCompletedCallBack {
    public:
        SoundCompletedCallBack() = default;
        SoundCompletedCallBack(std::nullptr_t) {}
        template <class F>
            requires(std::is_invocable_v<F&> && !std::is_same_v<std::decay_t<F>, SoundCompletedCallBack>)
        SoundCompletedCallBack(F f) : target(std::make_shared<std::function<void()>>(std::move(f))) {}

        void operator()() const {
            if (target && *target) (*target)();
        }
        explicit operator bool() const { return target != nullptr; }
        friend bool operator==(const SoundCompletedCallBack& a, const SoundCompletedCallBack& b) { return a.target == b.target; }

    private:
        std::shared_ptr<std::function<void()>> target;
    };

    using Clip = std::shared_ptr<engine::AudioClip>;

    SoundArg GetSoundName(const std::string& name) const;

    void PlayOnce(const std::string& name, float _volume = 1, bool loop = false, SoundCompletedCallBack callBack = nullptr,
                  bool fade = false);
    void PlayOnce(const Clip& ac, float volume = 1, bool loop = false, SoundCompletedCallBack callBack = nullptr, bool fade = false);
    void PlayMulty(const std::string& name, float _volume = 1, float _pitch = 1, bool forcestop = false);
    void PlayMulty(const Clip& ac, float volum = 1, float _pitch = 1, bool forcestop = false);

    void StopSound(const std::string& name, bool fading = false, const Clip& acc = nullptr);
    void StopClip(const Clip& ac, bool fading = false, const Clip& acc = nullptr);

    void RecycleAudioSource(const Clip& ac, bool isForceEnd);
    engine::Routine WaitForClipEnd(engine::Ref<engine::AudioSource> audioSource, Clip audioClip);
    void ClearClip(const Clip& audioClip, engine::AudioSource* audioSource);
    engine::AudioSource* GetClipSource(const Clip& audioClip) const;

    void stopAuid();
    void playAuid();

    // The clip table, from the scene content.
    std::vector<SoundArg> audioClips;
    // Sources stopped and started together by stopAuid / playAuid; nothing fills it.
    std::vector<engine::Ref<engine::AudioSource>> stopSources;

    // The player's sound switch, asked before every sound starts; none reads as on. The save
    // (data/GameData) answers it from the moment it exists, so the framework never reads the save.
    static inline std::function<bool()> IsSoundOn;

    // Inspection for tests and tools.
    const std::vector<engine::Ref<engine::AudioSource>>& FreeSources() const { return asList; }
    bool HasCallBacks(const Clip& ac) const { return callBackDictionary.contains(ac); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Sources on this node and below, in the engine's order.
    std::vector<engine::AudioSource*> AllSources() const;
    engine::AudioSource* AddSource();
    // A name missing from the table: one log line, and no clip.
    Clip ClipNamed(const std::string& name, const char* operation) const;

    std::vector<engine::Ref<engine::AudioSource>> asList;
    std::unordered_map<Clip, engine::Ref<engine::AudioSource>> acDictionary;
    std::unordered_map<Clip, std::vector<SoundCompletedCallBack>> callBackDictionary;
    std::unordered_map<Clip, engine::RoutineHandle> endWaitDictionary;
};

} // namespace Frame
