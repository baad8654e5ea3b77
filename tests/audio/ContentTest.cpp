// Clips and sources as the game's content names them.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/audio/WavBytes.h"
#include "tests/content/ContentFolder.h"

using namespace engine;
using namespace audiotest;

namespace {

// Gives each test a fresh content folder and world. The folder is declared first, so it is
// destroyed after the world. Loaders and types are registered before a test loads anything, since
// clips and prefabs are looked up through them.
struct AudioContent : ::testing::Test {
    testcontent::ContentFolder content;
    World world;
    void SetUp() override {
        RegisterAudioLoaders();
        RegisterAudioTypes();
        // Half a second of a tone at 8 kHz.
        content.Write("Sounds/开车.wav", Wav(1, 1, 8000, 16, Pcm16(Sine(8000, 0.5f, 440, 0.3f))));
    }
};

TEST_F(AudioContent, ClipsLoadByPathAndAreNamedByTheirLastSegment) {
    auto clip = Resources::Load<AudioClip>("Sounds/开车");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "开车");
    EXPECT_EQ(clip->Path(), "Sounds/开车");
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
    // Compares the pointers: a second load must return the same clip, not an equal one.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/开车"), clip); // cached
}

TEST_F(AudioContent, ABrokenSoundFileGivesOneLineNamingIt) {
    // Carries the RIFF and WAVE marks, so the fault lies in what follows them.
    content.Write("Sounds/Broken.wav", "RIFF....WAVEjunk");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<AudioClip>("Sounds/Broken"));
    EXPECT_TRUE(log.Contains("Sounds/Broken.wav: ")) << log.Lines()[0].Text;
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AudioContent, APrefabSourcePlaysItsClipOnAwake) {
    content.Write("Prefabs/Bus.prefab.json", R"({
      "name": "Bus",
      "components": [
        {"type": "AudioSource", "clip": "Sounds/开车", "volume": 0.5, "pitch": 2, "loop": true, "playOnAwake": true},
        {"type": "AudioSource", "clip": null, "playOnAwake": true}
      ]
    })");
    auto prefab = Resources::Load<Prefab>("Prefabs/Bus");
    ASSERT_TRUE(prefab);
    Node* bus = prefab->Instantiate(nullptr);
    auto sources = bus->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    AudioSource& drive = *sources[0];
    ASSERT_TRUE(drive.Clip());
    EXPECT_EQ(drive.Clip()->Name(), "开车");
    EXPECT_EQ(drive.Volume, 0.5f);
    EXPECT_TRUE(drive.IsPlaying());
    // Asking to play on awake does nothing without a clip.
    EXPECT_FALSE(sources[1]->IsPlaying());
    for (int i = 0; i < 5; ++i) world.Step(0.125f);
    EXPECT_TRUE(drive.IsPlaying()); // looping at twice the speed
    // Five steps are 0.625 s, or 1.25 s of sound at pitch 2. The clip lasts 0.5 s, so two full
    // rounds leave 0.25.
    EXPECT_FLOAT_EQ(drive.Time(), 0.25f);
}

} // namespace
