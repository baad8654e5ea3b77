// The synthesised sounds: the build's copies are what the generator makes, under the names
// the sound table uses, as small Ogg Vorbis files that decode to the generated sound; the
// WAV writer's header; the looping ones join without a click.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/AudioClip.h"
#include "engine/core/FileBytes.h"
#include "game/Constant.h"
#include "tests/scenario/GameRun.h"
#include "tools/OggEncode.h"
#include "tools/SoundSynth.h"

namespace scenario {
namespace {

namespace fs = std::filesystem;

// The same length and rate, and the same sound within what a lossy codec at this quality keeps.
void ExpectTheSound(const std::shared_ptr<engine::AudioClip>& clip, const tools::SynthSound& s) {
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->SampleRate(), tools::SynthRate);
    EXPECT_EQ(clip->Channels(), 1);
    ASSERT_EQ(clip->FrameCount(), static_cast<int>(s.Samples.size()));
    double signal = 0, noise = 0;
    for (size_t i = 0; i < s.Samples.size(); ++i) {
        const double a = s.Samples[i], b = clip->Samples()[i];
        signal += a * a;
        noise += (a - b) * (a - b);
    }
    EXPECT_GT(signal, 0);
    EXPECT_LT(noise, signal * 0.1) << "the decoded sound is not the generated one";
}

TEST(Sounds, TheBuildCarriesWhatTheGeneratorMakes) {
    auto sounds = tools::SynthesiseGameSounds();
    std::vector<std::string> names;
    for (const auto& s : sounds) names.push_back(s.Name);
    std::vector<std::string> expected{Constant::sound.Sound_Bg,      Constant::sound.Sound_Apear,  Constant::sound.Sound_Drive,
                                      Constant::sound.Sound_Success, Constant::sound.Sound_PickUp, Constant::sound.Sound_Gold,
                                      Constant::sound.Sound_Bump};
    EXPECT_EQ(names, expected);
    // Every sound the generator makes ships as Ogg Vorbis, and only so (no WAV beside it),
    // decoding to the generated sound.
    size_t total = 0;
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.Name);
        const fs::path file = BinaryDir() / "content" / "Sounds" / (s.Name + ".ogg");
        std::string bytes;
        ASSERT_TRUE(engine::ReadFileBytes(file, bytes)) << "rebuild to regenerate";
        EXPECT_FALSE(fs::exists(BinaryDir() / "content" / "Sounds" / (s.Name + ".wav")));
        EXPECT_LT(bytes.size(), 20u * 1024);
        total += bytes.size();
        ExpectTheSound(engine::LoadOgg(bytes, s.Name, file.string()), s);
    }
    EXPECT_LT(total, 60u * 1024);
}

// What the encoder makes decodes, through the engine, to the generated sound.
TEST(Sounds, TheOggFilesDecodeToTheGeneratedSound) {
    for (const auto& s : tools::SynthesiseGameSounds()) {
        SCOPED_TRACE(s.Name);
        const std::vector<std::uint8_t> ogg = tools::OggVorbisBytes(s.Samples, tools::SynthRate);
        ExpectTheSound(engine::LoadOgg(std::string_view(reinterpret_cast<const char*>(ogg.data()), ogg.size()), s.Name,
                                       s.Name + ".ogg"),
                       s);
    }
}

TEST(Sounds, TheHeaderSaysMonoSixteenBitAt22050) {
    auto bytes = tools::WavBytes({1, -1, 2});
    auto u16 = [&](size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return static_cast<unsigned>(u16(at) | (u16(at + 2) << 16)); };
    ASSERT_EQ(bytes.size(), 44u + 6u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 6u);
    EXPECT_EQ(u16(20), 1);  // PCM
    EXPECT_EQ(u16(22), 1);  // mono
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(u32(40), 6u);
    EXPECT_EQ(u16(46), 0xFFFF); // -1 as little-endian two's complement
}

TEST(Sounds, TheLoopsJoinEndToStart) {
    for (const auto& s : tools::SynthesiseGameSounds()) {
        if (s.Name != Constant::sound.Sound_Bg && s.Name != Constant::sound.Sound_Drive) continue;
        ASSERT_GT(s.Samples.size(), 1000u);
        // The step across the seam is no larger than the steps inside the sound.
        int maxStep = 0;
        for (size_t i = 1; i < s.Samples.size(); ++i) maxStep = std::max(maxStep, std::abs(s.Samples[i] - s.Samples[i - 1]));
        EXPECT_LE(std::abs(s.Samples.front() - s.Samples.back()), maxStep) << s.Name;
        EXPECT_LT(std::abs(s.Samples.front()), 1500) << s.Name;
    }
}

} // namespace
} // namespace scenario
