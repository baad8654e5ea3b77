// The clip table as scene content: a prefab names the clips by resource path with their volumes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "FrameFixture.h"
#include "data/GameData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Prefab.h"
#include "engine/content/Resource.h"
#include "frame/SoundManager.h"

using namespace Frame;

namespace {

// A mono 16-bit WAV of silence.
void WriteWav(const std::filesystem::path& file, float seconds, std::uint32_t rate = 8000) {
    // A fraction of a frame is cut off. Half a second at 8000 gives 4000 frames, and with 2 bytes
    // each 8000 bytes of data.
    const auto frames = static_cast<std::uint32_t>(seconds * static_cast<float>(rate));
    const std::uint32_t data = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write the machine's own byte order. RIFF numbers are little-endian, so the file
    // is valid when written on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size covers what follows this field: 4 bytes for "WAVE", 24 for the fmt chunk with
    // its header, 8 for the data header, then the samples.
    u32(36 + data);
    out << "WAVEfmt ";
    // Length of the fmt fields that follow: PCM as the format, one channel, the rate, bytes per
    // second, bytes per frame and bits per sample. They take 2 + 2 + 4 + 4 + 2 + 2 bytes.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(data);
    out << std::string(data, '\0');
}

// The AudioSource names no clip and does not play on awake, which leaves it idle for the manager
// to take. The clips are named without their extension.
const char* const SoundTable = R"({
    "name": "Sound",
    "components": [
        {"type": "AudioSource", "playOnAwake": false},
        {"type": "SoundManager", "audioClips": [
            {"audioClip": "Sounds/接人", "volume": 0.5},
            {"audioClip": "Sounds/金币音", "volume": 0.6}
        ]}
    ]
})";

class SoundTableContent : public frametest::FrameTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = std::filesystem::temp_directory_path() / ("soundtable-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Sounds");
        std::filesystem::create_directories(root / "Prefabs");
        WriteWav(root / "Sounds/接人.wav", 0.5f);
        WriteWav(root / "Sounds/金币音.wav", 0.25f);
        std::ofstream(root / "Prefabs/Sound.prefab.json") << SoundTable;
        // RegisterAudioLoaders' second call for the type (.ogg) replaces its first (.wav), so
        // the WAV loader is named here directly.
        engine::Resources::RegisterLoader<engine::AudioClip>({".wav"}, [](const engine::LoadRequest& r) -> std::shared_ptr<engine::Resource> {
            // The clip's name is what follows the last slash. Without a slash, rfind gives npos,
            // adding 1 wraps to 0, and the whole path is the name.
            return engine::LoadWav(r.Bytes, r.Path.substr(r.Path.rfind('/') + 1), r.File.string());
        });
        engine::RegisterAudioTypes();
        SoundManager::RegisterType();
        engine::Resources::SetRoot(root);
        // Drops whatever was cached under an earlier root, so that the paths resolve to the files
        // just written.
        engine::Resources::ClearCache();
        // GameData is shared by the process and holds the switch that gates playing, so each test
        // starts and ends without an instance.
        GameData::DestroyInstance();
    }
    void TearDown() override {
        // The cached clips and prefab go before their files do, so no later test is served content
        // from a deleted folder.
        engine::Resources::ClearCache();
        std::filesystem::remove_all(root);
        GameData::DestroyInstance();
        frametest::FrameTest::TearDown();
    }
    std::filesystem::path root;
};

TEST_F(SoundTableContent, ThePlacedManagerIsTheInstanceAndPlaysItsTable) {
    const auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Sound");
    ASSERT_NE(prefab, nullptr);
    engine::Node* node = prefab->Instantiate();
    ASSERT_NE(node, nullptr);
    SoundManager* manager = SoundManager::Instance();
    ASSERT_EQ(manager, node->GetComponent<SoundManager>()) << "found in the scene, not made";
    ASSERT_EQ(manager->audioClips.size(), 2u);
    EXPECT_FLOAT_EQ(manager->GetSoundName("金币音").volume, 0.6f);
    EXPECT_NEAR(manager->GetSoundName("接人").audioClip->Length(), 0.5f, 1e-3f);
    EXPECT_EQ(manager->FreeSources().size(), 1u) << "the authored idle source";

    manager->PlayMulty("接人");
    auto* source = node->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(source->IsPlaying()) << "the idle authored source takes the copy";
    EXPECT_FLOAT_EQ(source->Volume, 0.5f);
    // About 0.67 seconds, more than the clip's 0.5, after which the copy's source is released by
    // taking its clip away.
    Steps(40);
    EXPECT_EQ(source->Clip(), nullptr);
}

} // namespace
