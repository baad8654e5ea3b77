/*
 * Checks SoundManager with silent clips of known length, so that a test can tell from elapsed time
 * alone what should still be playing. PlayOnce keeps one source per clip and, at the end, puts it
 * on the free list and runs the callbacks. PlayMulty spreads copies over several sources and takes
 * the clip off each when its time is up. StopClip ends a clip at once or fades it out and starts a
 * follow-up. GameData, which holds the sound switch, is shared, so the fixture destroys it before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameFixture.h"
#include "data/GameData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "frame/SoundManager.h"

using namespace Frame;
using engine::AudioClip;
using engine::AudioSource;

namespace {

// Time moves in steps this long, so the checks around the end of a clip keep some distance from
// the exact moment.
constexpr float Step = 0.05f;

class SoundManagerTest : public frametest::FrameTest {
protected:
    // The clips have default initialisers and exist before this body runs. The table leaves out
    // drive on purpose: it can be played and stopped only as a clip, not by name.
    SoundManagerTest() {
        GameData::DestroyInstance();
        node = world.CreateNode("Sound");
        manager = node->AddComponent<SoundManager>();
        manager->audioClips = {{bg, 0.4f}, {appear, 0.7f}, {pickUp, 0.5f}, {gold, 0.6f}};
    }
    ~SoundManagerTest() override { GameData::DestroyInstance(); }

    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest whole step. Without it 0.15 / 0.05 could come out just
        // under 3 and be cut to 2.
        for (int i = 0, n = static_cast<int>(seconds / Step + 0.5f); i < n; ++i) world.Step(Step);
    }
    std::vector<AudioSource*> Sources() const { return node->GetComponentsInChildren<AudioSource>(); }
    int PlayingCopies(const std::shared_ptr<AudioClip>& clip) const {
        int n = 0;
        // Asks for both the clip and playback, because a source freed by PlayOnce keeps its clip
        // after it has stopped.
        for (AudioSource* s : Sources()) n += s->Clip() == clip && s->IsPlaying();
        return n;
    }
    // Idle here means without a clip, which is how PlayMulty leaves a source. One freed by
    // PlayOnce is not counted.
    int Idle() const {
        int n = 0;
        for (AudioSource* s : Sources()) n += !s->Clip();
        return n;
    }
    static void SoundSwitch(bool on) { GameData::Instance().JsonData().PlayerData.sound = on; }

    std::shared_ptr<AudioClip> bg = AudioClip::Silent("背景音乐", 2.0f);
    std::shared_ptr<AudioClip> appear = AudioClip::Silent("出现", 1.0f);
    std::shared_ptr<AudioClip> pickUp = AudioClip::Silent("接人", 0.5f);
    std::shared_ptr<AudioClip> gold = AudioClip::Silent("金币音", 0.3f);
    std::shared_ptr<AudioClip> drive = AudioClip::Silent("开车", 1.5f);
    engine::Node* node = nullptr;
    SoundManager* manager = nullptr;
};

TEST_F(SoundManagerTest, GetSoundNameCopiesTheEntryOrGivesNone) {
    SoundArg arg = manager->GetSoundName("接人");
    EXPECT_EQ(arg.audioClip, pickUp);
    EXPECT_FLOAT_EQ(arg.volume, 0.5f);
    // Changes the returned value to show that the table's own entry is not touched through it.
    arg.volume = 9;
    EXPECT_FLOAT_EQ(manager->audioClips[2].volume, 0.5f);
    // The added blank makes the name miss: names are compared exactly, and a miss gives an empty
    // entry.
    const SoundArg none = manager->GetSoundName("接人 ");
    EXPECT_EQ(none.audioClip, nullptr);
    EXPECT_EQ(none.volume, 0);
}

TEST_F(SoundManagerTest, AwakeFreesOnlyClipLessSourcesOfItsOwnNode) {
    engine::Node* other = world.CreateNode("Other");
    AudioSource* empty = other->AddComponent<AudioSource>();
    AudioSource* busy = other->AddComponent<AudioSource>();
    // This source has a clip but is not playing; having a clip is enough to keep it off the free
    // list.
    busy->SetClip(bg);
    world.CreateNode("Child", other)->AddComponent<AudioSource>();
    // Added last, because the manager collects free sources when it awakes and would miss any
    // added afterwards.
    SoundManager* second = other->AddComponent<SoundManager>();
    ASSERT_EQ(second->FreeSources().size(), 1u);
    EXPECT_EQ(second->FreeSources()[0].Get(), empty);
}

TEST_F(SoundManagerTest, PlayOnceByNamePlaysAtTheTableVolumeOnOneSourcePerClip) {
    // A volume of 0 means none was given, so the table's 0.4 is used.
    manager->PlayOnce("背景音乐", 0, true);
    ASSERT_EQ(Sources().size(), 1u);
    AudioSource* source = manager->GetClipSource(bg);
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop);
    EXPECT_FLOAT_EQ(source->Volume, 0.4f);

    Run(0.5f);
    // A value that is neither the table's 0.4 nor the 1 passed next, so a restart that wrote
    // either would show.
    source->Volume = 0.25f;
    manager->PlayOnce("背景音乐", 1, true);
    EXPECT_EQ(Sources().size(), 1u) << "restarted, not doubled";
    EXPECT_FLOAT_EQ(source->Time(), 0);
    EXPECT_FLOAT_EQ(source->Volume, 0.25f) << "the volume stays as it was";
    // Far longer than the clip's 2 seconds, so an end wait would have stopped the source by now.
    Run(5);
    EXPECT_TRUE(source->IsPlaying()) << "a loop has no end wait";
}

TEST_F(SoundManagerTest, ANonLoopingClipEndsAfterItsLengthWithItsCallBackOnce) {
    int calls = 0;
    const SoundManager::SoundCompletedCallBack done = [&] { ++calls; };
    manager->PlayOnce(appear, 0.7f, false, done);
    AudioSource* source = manager->GetClipSource(appear);
    Run(0.5f);
    // The second call restarts playback at 0.5 but neither starts a new wait nor adds the callback
    // again. The end therefore comes one second after the first call: not yet at 0.9, done at
    // 1.05, although the restarted sound would last until 1.5.
    manager->PlayOnce(appear, 0.7f, false, done);
    EXPECT_TRUE(manager->HasCallBacks(appear));
    Run(0.4f);
    EXPECT_EQ(calls, 0);
    Run(0.15f);
    EXPECT_EQ(calls, 1) << "ends one length after the first start, registered once";
    EXPECT_EQ(manager->GetClipSource(appear), nullptr);
    ASSERT_EQ(manager->FreeSources().size(), 1u);
    EXPECT_EQ(manager->FreeSources()[0].Get(), source);
    EXPECT_EQ(source->Clip(), appear) << "a freed source keeps its clip";
    EXPECT_FALSE(manager->HasCallBacks(appear));
    Run(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(SoundManagerTest, ACallBackMayPlayTheSameClipAgainOnTheFreedSource) {
    int calls = 0;
    SoundManager::SoundCompletedCallBack again;
    // Captures itself by reference, since the function is still empty when the lambda is made. The
    // variable must therefore outlive the runs below.
    again = [&] {
        // The source must be back on the free list before the callback runs, or the nested play
        // would need a second one. Three plays of one second each fit into the 3.5 seconds run
        // below.
        if (++calls < 3) manager->PlayOnce(appear, 1, false, again);
    };
    manager->PlayOnce(appear, 1, false, again);
    Run(3.5f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Sources().size(), 1u) << "the freed source is taken again";
}

TEST_F(SoundManagerTest, StopClipWithoutFadingDropsTheCallBacks) {
    int calls = 0;
    manager->PlayOnce(appear, 1, false, [&] { ++calls; });
    AudioSource* source = manager->GetClipSource(appear);
    Run(0.2f);
    manager->StopClip(appear, false, bg);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(manager->GetClipSource(appear), nullptr);
    EXPECT_EQ(manager->FreeSources().size(), 1u);
    // Runs past the clip's length, so a wait that was still alive would have called back by now.
    Run(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(manager->GetClipSource(bg), nullptr) << "the follow-up clip is not played without fading";
}

TEST_F(SoundManagerTest, StopClipOfAClipPlayOnceDidNotStartClearsEverySourcePlayingIt) {
    engine::Node* child = world.CreateNode("Child", node);
    std::vector<AudioSource*> playing{node->AddComponent<AudioSource>(), child->AddComponent<AudioSource>()};
    AudioSource* stopped = child->AddComponent<AudioSource>();
    // Started directly on the sources, so the manager has no record of the clip and must search
    // its node and the children below it.
    for (AudioSource* s : playing) {
        s->SetClip(drive);
        s->Play();
    }
    stopped->SetClip(drive);
    manager->StopClip(drive);
    for (AudioSource* s : playing) {
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_EQ(s->Clip(), nullptr);
    }
    EXPECT_EQ(stopped->Clip(), drive) << "only playing sources are cleared";
}

TEST_F(SoundManagerTest, AFadingStopFadesOutThenLoopsTheFollowUpFadingIn) {
    manager->PlayOnce(drive, 1, true);
    AudioSource* source = manager->GetClipSource(drive);
    manager->StopClip(drive, true, bg);
    Run(0.4f);
    // Halfway through the fade the volume is 1 - 0.4 / 0.8 = 0.5. One step changes it by 0.05 /
    // 0.8, about 0.06, so the tolerance allows for being one step off.
    EXPECT_NEAR(source->Volume, 0.5f, 0.07f) << "linear over 0.8 seconds";
    EXPECT_TRUE(source->IsPlaying());
    // The total of 0.85 seconds is just past the fade, so the follow-up has started and is still
    // quiet.
    Run(0.45f);
    EXPECT_EQ(manager->GetClipSource(drive), nullptr);
    EXPECT_EQ(source->Clip(), bg);
    AudioSource* next = manager->GetClipSource(bg);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next, source) << "the freed source is reused";
    EXPECT_TRUE(next->Loop);
    EXPECT_LT(next->Volume, 0.2f) << "fading in";
    Run(1);
    // The follow-up rises to full volume, not to the 0.4 which the table holds for it.
    EXPECT_FLOAT_EQ(next->Volume, 1);
}

TEST_F(SoundManagerTest, TheSoundSwitchGatesPlayingByNameButNotAFollowUp) {
    // Started before the switch goes off, so there is something left to fade out.
    manager->PlayOnce(drive, 1, true);
    SoundSwitch(false);
    manager->PlayOnce("出现");
    manager->PlayMulty("接人");
    // The overload that takes a clip is gated in the same way as the one that takes a name, so
    // drive's source stays the only one.
    manager->PlayMulty(pickUp, 1, 1, false);
    EXPECT_EQ(Sources().size(), 1u);
    EXPECT_EQ(manager->GetClipSource(appear), nullptr);
    manager->StopClip(drive, true, bg);
    // The fade takes 0.8 of this second, and the follow-up then starts although the switch is off.
    Run(1);
    ASSERT_NE(manager->GetClipSource(bg), nullptr);
    EXPECT_TRUE(manager->GetClipSource(bg)->IsPlaying());
}

TEST_F(SoundManagerTest, PlayMultyStopsAddingAtFiveCopies) {
    // The volume of 0 falls back to the table's 0.5, and the last argument leaves copies that are
    // already playing alone.
    for (int i = 0; i < 5; ++i) manager->PlayMulty("接人", 0, 1, false);
    EXPECT_EQ(PlayingCopies(pickUp), 5);
    EXPECT_EQ(Sources().size(), 5u);
    EXPECT_FLOAT_EQ(Sources()[0]->Volume, 0.5f) << "the table's volume";
    manager->PlayMulty("接人", 0, 1, false);
    EXPECT_EQ(Sources().size(), 5u) << "no source added at five copies";
    Run(0.6f);
    EXPECT_EQ(Idle(), 5) << "each copy is released after the clip's length";
    // With idle sources at hand the manager reuses one, so the count stays at five.
    manager->PlayMulty("接人", 0, 1, false);
    EXPECT_EQ(Sources().size(), 5u);
    EXPECT_EQ(PlayingCopies(pickUp), 1);
}

TEST_F(SoundManagerTest, ForceStopRestartsPlayingCopiesInsteadOfCountingThem) {
    for (int i = 0; i < 5; ++i) manager->PlayMulty(pickUp, 1, 1, false);
    Run(0.2f);
    // With true, playing copies are started again from 0 and do not count towards the limit of
    // five, so a sixth is added.
    manager->PlayMulty(pickUp, 1, 1, true);
    EXPECT_EQ(PlayingCopies(pickUp), 6);
    for (AudioSource* s : Sources()) EXPECT_FLOAT_EQ(s->Time(), 0);
}

TEST_F(SoundManagerTest, ACopyOverFiveSourcesIsDestroyedAfterOnePlay) {
    for (int i = 0; i < 5; ++i) manager->PlayMulty("接人", 1, 1, false);
    // No copy of this clip is playing, so the limit on copies does not apply. All five sources are
    // busy, so a sixth is added, and being over five it lasts for one play only.
    manager->PlayMulty("金币音", 1, 3, false);
    ASSERT_EQ(Sources().size(), 6u);
    AudioSource* extra = Sources().back();
    EXPECT_EQ(extra->Clip(), gold);
    EXPECT_FLOAT_EQ(extra->Pitch, 3);
    // Becomes null when the source is destroyed, so the check never touches the raw pointer after
    // that.
    const engine::Ref<AudioSource> ref(extra);
    // Longer than the 0.3 seconds of this clip but shorter than the 0.5 of the others, so only the
    // extra source has ended.
    Run(0.45f);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(Sources().size(), 5u);
}

TEST_F(SoundManagerTest, OnlyTheFirstIdleSourceTakesTheClip) {
    for (int i = 0; i < 3; ++i) node->AddComponent<AudioSource>()->PlayOnAwake = false;
    manager->PlayMulty(gold, 1, 1, false);
    EXPECT_EQ(PlayingCopies(gold), 1);
    EXPECT_EQ(Sources()[0]->Clip(), gold);
    EXPECT_EQ(Idle(), 2);
    Run(0.35f);
    EXPECT_EQ(Idle(), 3) << "and it is released again";
}

TEST_F(SoundManagerTest, AnIdleSourceTakenPastTheLimitIsStillReleased) {
    for (int i = 0; i < 5; ++i) manager->PlayMulty(pickUp, 1, 1, false);
    // An idle source that is already there can be taken even with five copies playing. It was not
    // added for one play, so it must be released and not destroyed, which makes six idle in the
    // end.
    node->AddComponent<AudioSource>()->PlayOnAwake = false;
    manager->PlayMulty(pickUp, 1, 1, false);
    Run(0.6f);
    EXPECT_EQ(Idle(), 6);
}

TEST_F(SoundManagerTest, ANameMissingFromTheTableLogsOnceAndDoesNothing) {
    struct Call {
        const char* What;
        std::function<void()> Do;
    };
    const std::vector<Call> calls{{"PlayOnce", [&] { manager->PlayOnce("喇叭"); }},
                                  {"PlayMulty", [&] { manager->PlayMulty("喇叭"); }},
                                  {"StopSound", [&] { manager->StopSound("喇叭", true, bg); }}};
    // Each call gets its own capture, so the count of one holds per call. The second that is run
    // would bring out a late error, or a follow-up started by the fading StopSound.
    for (const Call& call : calls) {
        engine::LogCapture log;
        call.Do();
        Run(1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << call.What;
        EXPECT_TRUE(log.Contains("喇叭")) << call.What;
        EXPECT_TRUE(Sources().empty()) << call.What;
    }
}

TEST_F(SoundManagerTest, StopAndPlayAuidActOnTheListedSources) {
    AudioSource* listed = node->AddComponent<AudioSource>();
    listed->SetClip(bg);
    // The source has a clip but was not started by the manager; being on this list is what puts it
    // under both calls.
    manager->stopSources.emplace_back(listed);
    manager->playAuid();
    EXPECT_TRUE(listed->IsPlaying());
    manager->stopAuid();
    EXPECT_FALSE(listed->IsPlaying());
}

} // namespace
