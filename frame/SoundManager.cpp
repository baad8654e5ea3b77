/*
 * Plays clips through AudioSource components in two ways. PlayOnce gives a clip one source,
 * recorded in acDictionary; when the clip ends or is stopped, RecycleAudioSource moves that source
 * to the idle list asList and settles the callbacks. PlayMulty lets copies of one clip overlap: it
 * scans for sources that hold no clip and frees them again through ClearClip. The overloads that
 * take a name look up clip and volume in audioClips and forward to those that take a clip.
 */
#include "frame/SoundManager.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "frame/Task.h"
#include "frame/Utils.h"

namespace Frame {

namespace {

// Length of both the fade in of PlayOnce and the fade out of StopClip.
constexpr float FadeSeconds = 0.8f;
// Caps the playing copies of one clip in PlayMulty, and is also the number of sources from which
// further ones are temporary.
constexpr int MultyLimit = 5;

// With no IsSoundOn hook set, sound counts as on.
bool SoundOn() { return !SoundManager::IsSoundOn || SoundManager::IsSoundOn(); }

} // namespace

void SoundManager::RegisterType() {
    engine::ComponentRegistry::Register<SoundManager>("SoundManager").Field("audioClips", &SoundManager::audioClips);
}

void SoundManager::Awake() {
    for (engine::AudioSource* source : GetNode().template GetComponents<engine::AudioSource>()) {
        // A source that already has a clip stays out of the idle list, so PlayOnce does not
        // replace that clip.
        if (!source->Clip()) asList.emplace_back(source);
    }
}

void SoundManager::OnDestroy() {
    asList.clear();
    acDictionary.clear();
    callBackDictionary.clear();
    endWaitDictionary.clear();
}

std::vector<engine::AudioSource*> SoundManager::AllSources() const {
    return GetNode().template GetComponentsInChildren<engine::AudioSource>();
}

engine::AudioSource* SoundManager::AddSource() {
    engine::AudioSource* source = GetNode().template AddComponent<engine::AudioSource>();
    source->PlayOnAwake = false;
    return source;
}

// The first entry with this name wins and entries without a clip are skipped; a miss gives a
// default SoundArg, which callers detect by its empty clip.
SoundArg SoundManager::GetSoundName(const std::string& name) const {
    for (const SoundArg& arg : audioClips) {
        if (arg.audioClip && arg.audioClip->Name() == name) return arg;
    }
    return {};
}

SoundManager::Clip SoundManager::ClipNamed(const std::string& name, const char* operation) const {
    Clip clip = GetSoundName(name).audioClip;
    if (!clip) engine::Log::Error(std::string("SoundManager.") + operation + ": no clip named \"" + name + "\" in the table");
    return clip;
}

// The unnamed float is ignored: the volume comes from the table entry.
void SoundManager::PlayOnce(const std::string& name, float, bool loop, SoundCompletedCallBack callBack, bool fade) {
    if (!SoundOn()) return;
    const SoundArg arg = GetSoundName(name);
    if (!arg.audioClip) {
        // Called only for its error line.
        ClipNamed(name, "PlayOnce");
        return;
    }
    PlayOnce(arg.audioClip, arg.volume, loop, std::move(callBack), fade);
}

void SoundManager::PlayOnce(const Clip& ac, float volume, bool loop, SoundCompletedCallBack callBack, bool fade) {
    if (!ac) {
        engine::Log::Error("SoundManager.PlayOnce: no clip");
        return;
    }
    // A clip has one recorded source, so a call for a clip already recorded just plays that source
    // again and leaves this call's other arguments unused.
    if (auto found = acDictionary.find(ac); found != acDictionary.end()) {
        if (engine::AudioSource* playing = found->second.Get()) {
            playing->Play();
            return;
        }
        acDictionary.erase(found);
    }

    engine::AudioSource* source = nullptr;
    // Handles of destroyed sources are dropped from the front until a live one turns up.
    while (!source && !asList.empty()) {
        source = asList.front().Get();
        asList.erase(asList.begin());
    }
    if (!source) source = AddSource();

    source->SetClip(ac);
    source->SetTime(0);
    if (fade) {
        source->Volume = 0;
        engine::Ref<engine::AudioSource> target(source);
        // Runs linearly from 0: with a volume of 0.5 the source is at 0.25 after 0.4 seconds. The
        // handle lets the source be destroyed during the fade.
        engine::Tween::Float(0, volume, FadeSeconds, [target](float value) {
            if (engine::AudioSource* s = target.Get()) s->Volume = value;
        })
            .SetEase(engine::Ease::Linear)
            .SetAutoKill(true);
    } else {
        source->Volume = volume;
    }
    source->Play();
    source->Loop = loop;
    acDictionary[ac] = engine::Ref<engine::AudioSource>(source);

    // A looping clip has no end to wait for, so it gets no wait and its callback is not kept; it
    // plays until it is stopped.
    if (!loop) {
        endWaitDictionary[ac] = StartRoutine(WaitForClipEnd(engine::Ref<engine::AudioSource>(source), ac));
        if (callBack) {
            std::vector<SoundCompletedCallBack>& list = callBackDictionary[ac];
            // The list can outlast a destroyed source, so an equal callback may already be in it
            // and is not added twice.
            if (std::find(list.begin(), list.end(), callBack) == list.end()) list.push_back(std::move(callBack));
        }
    }
}

// The clip is taken by value so that the coroutine holds its own handle across the wait.
engine::Routine SoundManager::WaitForClipEnd(engine::Ref<engine::AudioSource>, Clip audioClip) {
    co_yield engine::Wait::Seconds(audioClip->Length());
    // This routine is the recorded wait: forget it first so the recycle does not stop it mid-run.
    endWaitDictionary.erase(audioClip);
    RecycleAudioSource(audioClip, false);
}

// Frees whatever plays the clip. With isForceEnd the callbacks are dropped without being called;
// only a natural end runs them.
void SoundManager::RecycleAudioSource(const Clip& ac, bool isForceEnd) {
    auto found = acDictionary.find(ac);
    if (found == acDictionary.end()) {
        // An unrecorded clip may be playing through PlayMulty; clearing the clip makes those
        // sources idle for its next scan.
        for (engine::AudioSource* source : AllSources()) {
            if (source->Clip() == ac && source->IsPlaying()) {
                source->Stop();
                source->SetClip(nullptr);
            }
        }
        return;
    }
    if (auto wait = endWaitDictionary.find(ac); wait != endWaitDictionary.end()) {
        // A wait left running would cut off a later play: a 3 second clip stopped after 1 second
        // and played again at 2 would end at 3, after a single second.
        StopRoutine(wait->second);
        endWaitDictionary.erase(wait);
    }
    if (engine::AudioSource* source = found->second.Get()) {
        source->Stop();
        source->Loop = false;
        // The clip stays set on the source, so PlayMulty's search for sources without a clip
        // passes it over.
        asList.emplace_back(source);
    }
    // Removed before the callbacks run, so one that plays the same clip again gets a newly
    // prepared source and its own wait.
    acDictionary.erase(found);

    if (auto list = callBackDictionary.find(ac); list != callBackDictionary.end()) {
        // Taken out before the calls, so a callback that plays the clip again keeps its own registration.
        std::vector<SoundCompletedCallBack> callBacks = std::move(list->second);
        callBackDictionary.erase(list);
        if (!isForceEnd) {
            for (const SoundCompletedCallBack& callBack : callBacks) {
                if (callBack) callBack();
            }
        }
    }
}

void SoundManager::StopSound(const std::string& name, bool fading, const Clip& acc) {
    const Clip clip = ClipNamed(name, "StopSound");
    if (!clip) return;
    StopClip(clip, fading, acc);
}

// Without fading the clip stops at once. With fading it is recycled when the tween completes, and
// only then is acc started, if given.
void SoundManager::StopClip(const Clip& ac, bool fading, const Clip& acc) {
    if (!ac) {
        engine::Log::Error("SoundManager.StopClip: no clip");
        return;
    }
    if (!fading) {
        RecycleAudioSource(ac, true);
        return;
    }
    engine::AudioSource* source = GetClipSource(ac);
    // Covers clips started by PlayMulty, which are not recorded. If no source is found the tween
    // still runs its 0.8 seconds, so acc is started all the same.
    if (!source) {
        for (engine::AudioSource* candidate : AllSources()) {
            if (candidate->Clip() == ac) {
                source = candidate;
                break;
            }
        }
    }
    engine::Ref<engine::AudioSource> target(source);
    // The manager may be destroyed during the fade, so the completion goes through a handle
    // instead of this.
    engine::Ref<SoundManager> self(this);
    engine::Tween::Float(1, 0, FadeSeconds, [target](float value) {
        if (engine::AudioSource* s = target.Get()) s->Volume = value;
    })
        .SetEase(engine::Ease::Linear)
        .SetAutoKill(true)
        .OnComplete([self, ac, acc] {
            SoundManager* manager = self.Get();
            if (!manager) return;
            manager->RecycleAudioSource(ac, true);
            // The follow-up clip loops at full volume after its own fade in.
            if (acc) manager->PlayOnce(acc, 1, true, nullptr, true);
        });
}

void SoundManager::PlayMulty(const std::string& name, float, float _pitch, bool forcestop) {
    const SoundArg arg = GetSoundName(name);
    if (!arg.audioClip) {
        ClipNamed(name, "PlayMulty");
        return;
    }
    PlayMulty(arg.audioClip, arg.volume, _pitch, forcestop);
}

// Returns silently when sound is off or the clip is empty. With forcestop the playing copies
// restart and are not counted, so the limit does not apply.
void SoundManager::PlayMulty(const Clip& ac, float volum, float _pitch, bool forcestop) {
    if (!SoundOn() || !ac) return;
    const std::vector<engine::AudioSource*> sources = AllSources();
    const size_t n = sources.size();
    engine::AudioSource* chosen = nullptr;
    int count = 0;
    auto start = [&](engine::AudioSource* source) {
        source->SetClip(ac);
        source->Volume = volum;
        source->Pitch = _pitch;
        source->Play();
    };
    for (engine::AudioSource* source : sources) {
        // Only the first idle source takes the clip; the others stay idle.
        if (!source->Clip() && !chosen) {
            start(source);
            chosen = source;
        }
        // A source started just above is counted too if it reports playing: 4 earlier copies plus
        // this one make 5.
        if (source->Clip() == ac && source->IsPlaying()) {
            if (forcestop) {
                source->Stop();
                source->Play();
            } else {
                ++count;
            }
        }
    }
    if (count >= MultyLimit) {
        // An idle source that took the clip is still released, or it would never be idle again.
        if (chosen) ClearClip(ac, chosen);
        return;
    }
    if (!chosen) {
        chosen = AddSource();
        start(chosen);
        // n was taken before the new source was added. With 3 sources the fourth is kept and
        // cleared for reuse; with 5 the sixth is destroyed once the clip's length has passed.
        if (n >= static_cast<size_t>(MultyLimit)) {
            GetWorld().Destroy(*chosen, ac->Length());
            return;
        }
    }
    ClearClip(ac, chosen);
}

// Frees the source after the clip's length; an empty clip is what marks it as idle for PlayMulty.
void SoundManager::ClearClip(const Clip& audioClip, engine::AudioSource* audioSource) {
    engine::Ref<engine::AudioSource> target(audioSource);
    Task(Utils::Delay(audioClip->Length()), "", true).Finished() += [target](bool) {
        if (engine::AudioSource* source = target.Get()) {
            source->Stop();
            source->SetClip(nullptr);
        }
    };
}

// Null both for a clip that is not recorded and for one whose source was destroyed.
engine::AudioSource* SoundManager::GetClipSource(const Clip& audioClip) const {
    auto found = acDictionary.find(audioClip);
    return found == acDictionary.end() ? nullptr : found->second.Get();
}

// Leaves stopSources unchanged, so playAuid can start the same sources again.
void SoundManager::stopAuid() {
    for (const auto& ref : stopSources) {
        if (engine::AudioSource* source = ref.Get()) source->Stop();
    }
}

void SoundManager::playAuid() {
    for (const auto& ref : stopSources) {
        if (engine::AudioSource* source = ref.Get()) source->Play();
    }
}

} // namespace Frame
