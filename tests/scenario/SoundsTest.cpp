// The synthesised sounds: the build's copies are what the generator makes, under the names
// the sound table uses, as small mono 16-bit files; the looping ones join without a click.

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/Constant.h"
#include "tests/scenario/GameRun.h"
#include "tools/SoundSynth.h"

namespace scenario {
namespace {

TEST(Sounds, TheBuildCarriesExactlyWhatTheGeneratorMakes) {
    auto sounds = tools::SynthesiseGameSounds();
    std::vector<std::string> names;
    for (const auto& s : sounds) names.push_back(s.Name);
    std::vector<std::string> expected{Constant::sound.Sound_Bg,      Constant::sound.Sound_Apear,  Constant::sound.Sound_Drive,
                                      Constant::sound.Sound_Success, Constant::sound.Sound_PickUp, Constant::sound.Sound_Gold,
                                      Constant::sound.Sound_Bump};
    EXPECT_EQ(names, expected);
    for (const auto& s : sounds) {
        std::ifstream in(BinaryDir() / "content" / "Sounds" / (s.Name + ".wav"), std::ios::binary);
        ASSERT_TRUE(in) << s.Name;
        std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(file, tools::WavBytes(s.Samples)) << s.Name << ": rebuild to regenerate";
        EXPECT_LT(file.size(), 200u * 1024) << s.Name;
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
