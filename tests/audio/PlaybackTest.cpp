/*
 * Runs audio sources through a world stepped in fixed slices of 0.125 s and checks where each
 * source stands afterwards. The fixture owns the world, one node and a one-second clip, and
 * Source() puts a new AudioSource on that node. Playing advances with world.Step, so a length in
 * seconds turns into an exact count of steps and no test has to sleep. The last Playback test
 * confirms that the backend in use is the null one.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Steps are exact binary fractions so lengths land on step boundaries.
constexpr float Dt = 0.125f;

struct Playback : ::testing::Test {
    World world;
    Node* node = world.CreateNode("Sound");
    std::shared_ptr<AudioClip> second = AudioClip::Silent("Second", 1.0f, 8000);

    AudioSource* Source(std::shared_ptr<AudioClip> clip = nullptr) {
        auto* s = node->AddComponent<AudioSource>();
        s->SetClip(clip ? clip : second);
        return s;
    }
    // How many steps the source keeps playing, up to a limit.
    int StepsPlaying(AudioSource& s, int limit = 200) {
        // The limit ends the count for a source that does not stop, such as a looping one, so a
        // missed end shows as a wrong number instead of a hang.
        int steps = 0;
        while (s.IsPlaying() && steps < limit) {
            world.Step(Dt);
            ++steps;
        }
        return steps;
    }
};

TEST_F(Playback, PitchChangesHowLongAClipPlays) {
    struct Case {
        float Pitch;
        // Clip length over Dt times pitch: 1 / (0.125 * 0.5) gives 16 steps, and pitch 4 gives 2.
        int Steps;
    } cases[] = {{1, 8}, {2, 4}, {0.5f, 16}, {4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pitch);
        auto* s = Source();
        s->Pitch = c.Pitch;
        s->Play();
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(StepsPlaying(*s), c.Steps);
        EXPECT_EQ(s->Time(), 0);
    }
}

TEST_F(Playback, PositionAdvancesWithGameTimeTimesPitch) {
    auto* s = Source();
    // Two steps at half pitch give 2 * 0.125 * 0.5 = 0.125. One step at pitch 2 then adds 0.25, so
    // a pitch changed while playing counts from the next step on.
    s->Pitch = 0.5f;
    s->Play();
    world.Step(Dt);
    world.Step(Dt);
    EXPECT_FLOAT_EQ(s->Time(), 0.125f);
    s->Pitch = 2;
    world.Step(Dt);
    EXPECT_FLOAT_EQ(s->Time(), 0.375f);
}

TEST_F(Playback, ALoopingSourceWrapsAndNeverEnds) {
    auto* s = Source();
    s->Loop = true;
    s->Play();
    // Eleven steps are 1.375 s, which wraps to 0.375 in a one-second clip. The 0.625 s left are
    // the five steps counted below.
    for (int i = 0; i < 11; ++i) world.Step(Dt);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->Time(), 0.375f);
    // Turning the loop off lets it end at the clip's end.
    s->Loop = false;
    EXPECT_EQ(StepsPlaying(*s), 5);
}

TEST_F(Playback, StopRewindsAndPlayRestartsAPlayingSource) {
    auto* s = Source();
    s->Play();
    // After 0.75 s two steps would remain; the eight counted below show that Play went back to the
    // start.
    for (int i = 0; i < 6; ++i) world.Step(Dt);
    s->Play(); // again while playing: from the beginning
    EXPECT_EQ(s->Time(), 0);
    EXPECT_EQ(StepsPlaying(*s), 8);

    s->Play();
    world.Step(Dt);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0);
    world.Step(Dt);
    EXPECT_EQ(s->Time(), 0);
}

TEST_F(Playback, PlayStartsFromASetPositionAndPauseHoldsIt) {
    auto* s = Source();
    s->SetTime(0.5f);
    s->Play();
    EXPECT_EQ(StepsPlaying(*s), 4);

    s->Play();
    world.Step(Dt);
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    // 2.5 s, longer than the clip, so a pause that let time run on would show.
    for (int i = 0; i < 20; ++i) world.Step(Dt);
    EXPECT_FLOAT_EQ(s->Time(), 0.125f);
    s->UnPause();
    EXPECT_EQ(StepsPlaying(*s), 7);
}

TEST_F(Playback, AnotherClipStopsTheSource) {
    auto* s = Source();
    s->Play();
    world.Step(Dt);
    s->SetClip(AudioClip::Silent("Other", 2.0f, 8000));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Time(), 0);
    s->SetClip(nullptr);
    s->Play(); // no clip: nothing to play
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(Playback, SourcesOnOneNodePlayIndependently) {
    auto* a = Source();
    auto* b = Source(AudioClip::Silent("Half", 0.5f, 8000));
    a->Play();
    world.Step(Dt);
    b->Play();
    for (int i = 0; i < 4; ++i) world.Step(Dt);
    EXPECT_TRUE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_FLOAT_EQ(a->Time(), 0.625f);
    EXPECT_EQ(node->GetComponents<AudioSource>().size(), 2u);
}

TEST_F(Playback, PlayOnAwakeStartsWhenTheNodeBecomesActive) {
    node->SetActive(false);
    auto* s = Source();
    s->PlayOnAwake = true;
    EXPECT_FALSE(s->IsPlaying());
    node->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    world.Step(Dt);
    // Deactivating stops it; playing on an inactive node is refused with a warning.
    node->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(Playback, ADestroyedSourceLeavesTheSystemAfterItsDelay) {
    auto* s = Source();
    s->Play();
    auto& system = world.GetService<AudioSystem>();
    EXPECT_EQ(system.SourceCount(), 1);
    Ref<AudioSource> ref(s);
    world.Destroy(*s, 1.0f);
    // Seven steps are 0.875 s, still short of the one-second delay.
    for (int i = 0; i < 7; ++i) world.Step(Dt);
    EXPECT_TRUE(ref);
    world.Step(Dt);
    world.Step(Dt);
    EXPECT_FALSE(ref);
    EXPECT_EQ(system.SourceCount(), 0);
    EXPECT_STREQ(system.Backend().Name(), "null");
}

TEST(AudioListener, VolumeIsClampedToZeroAndOne) {
    AudioListener::SetVolume(2);
    EXPECT_EQ(AudioListener::Volume(), 1);
    AudioListener::SetVolume(-1);
    EXPECT_EQ(AudioListener::Volume(), 0);
    // The volume is static and outlives this test, so it goes back to 1 for those that follow.
    AudioListener::SetVolume(1);
}

} // namespace
