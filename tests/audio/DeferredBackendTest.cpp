// The device opened on a thread of its own: nothing reaches it before it is open, and once
// open it hears the sources from where game time has taken them.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

constexpr float Dt = 0.125f;

// What the device was asked to play, frame by frame: each voice's position.
struct Heard {
    std::vector<std::vector<float>> Frames;
};

class RecordingBackend : public AudioBackend {
public:
    explicit RecordingBackend(Heard& heard) : heard(heard) {}
    const char* Name() const override { return "recording"; }
    void Render(std::span<const AudioVoice> voices, float) override {
        std::vector<float> positions;
        for (const AudioVoice& v : voices) positions.push_back(v.Source->Time());
        heard.Frames.push_back(positions);
    }

private:
    Heard& heard;
};

// The device opens when the test lets it: a promise the opener waits on.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
};

TEST(DeferredAudioBackend, NothingReachesTheDeviceUntilItIsOpenThenTheSourcesFromTheirPositions) {
    Heard heard;
    Gate gate;
    auto deferred = std::make_unique<DeferredAudioBackend>([&heard, wait = gate.opened] {
        wait.wait();
        return std::unique_ptr<AudioBackend>(std::make_unique<RecordingBackend>(heard));
    });
    DeferredAudioBackend& backend = *deferred;
    World world;
    auto& system = world.GetService<AudioSystem>();
    system.SetBackend(std::move(deferred));
    auto* source = world.CreateNode("Music")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Silent("Music", 4.0f, 8000));
    source->Play();
    for (int i = 0; i < 3; ++i) world.Step(Dt);
    EXPECT_STREQ(backend.Name(), "opening");
    EXPECT_TRUE(heard.Frames.empty());

    gate.open.set_value();
    EXPECT_STREQ(backend.Wait().Name(), "recording");
    EXPECT_STREQ(backend.Name(), "recording");
    world.Step(Dt);
    ASSERT_EQ(heard.Frames.size(), 1u);
    ASSERT_EQ(heard.Frames[0].size(), 1u);
    // Three steps of game time went by before the device heard the music.
    EXPECT_FLOAT_EQ(heard.Frames[0][0], 3 * Dt);
}

TEST(DeferredAudioBackend, ADeviceThatDoesNotOpenIsTheNullBackend) {
    DeferredAudioBackend backend([] { return std::unique_ptr<AudioBackend>(); });
    EXPECT_STREQ(backend.Wait().Name(), "null");
    backend.Render({}, 1); // nothing to do, and no fault
}

TEST(DeferredAudioBackend, ClosingWhileTheDeviceOpensWaitsForIt) {
    Heard heard;
    Gate gate;
    bool closed = false;
    struct Closing : RecordingBackend {
        Closing(Heard& heard, bool& closed) : RecordingBackend(heard), closed(closed) {}
        ~Closing() override { closed = true; }
        bool& closed;
    };
    {
        DeferredAudioBackend backend([&, wait = gate.opened] {
            wait.wait();
            return std::unique_ptr<AudioBackend>(std::make_unique<Closing>(heard, closed));
        });
        EXPECT_STREQ(backend.Name(), "opening");
        gate.open.set_value();
        // Never asked for: the destructor waits for the opening and closes what it opened.
    }
    EXPECT_TRUE(closed);
}

} // namespace
