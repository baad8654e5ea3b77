/*
 * Checks that WAV and Ogg bytes become clips of interleaved 16-bit samples, and that bad bytes
 * give no clip and one error line. The WAV files are built in memory, so the expected samples are
 * known exactly. Ogg is lossy and its tone is made by sox, so that test compares length and
 * loudness instead. A LogCapture is opened before a load whose messages matter, because a good
 * file must log nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/audio/WavBytes.h"

using namespace engine;
using namespace audiotest;

namespace {

// One WAV layout: the header's fields, the raw bytes of the data chunk, and the 16-bit samples
// they should become, channels interleaved.
struct WavCase {
    const char* Label;
    std::uint16_t Format;
    int Channels;
    int Rate;
    int Bits;
    std::string Pcm;
    std::vector<std::int16_t> Expected;
};

std::string Float32(std::vector<float> values) {
    std::string s;
    for (float f : values) {
        std::uint32_t raw;
        // memcpy takes the float's bits as they are; a cast would convert the value.
        std::memcpy(&raw, &f, 4);
        Put32(s, raw);
    }
    return s;
}

TEST(WavLoading, ReadsEveryPlainPcmLayout) {
    // 8-bit WAV is unsigned with its middle at 128: 0x80 gives 0, 0xFF gives 127 * 256 and 0x00
    // gives -32768. That string needs its length of 3 because it ends in a zero byte. Floats are
    // scaled by 32767, and 2.0 is held at 32767 where it would otherwise overflow.
    const WavCase cases[] = {
        {"16-bit mono", 1, 1, 22050, 16, Pcm16({0, 1000, -1000, 32767}), {0, 1000, -1000, 32767}},
        {"16-bit stereo", 1, 2, 44100, 16, Pcm16({1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6}},
        {"8-bit mono", 1, 1, 8000, 8, std::string("\x80\xFF\x00", 3), {0, 127 << 8, -32768}},
        {"float stereo", 3, 2, 48000, 32, Float32({0.0f, 1.0f, -1.0f, 2.0f}), {0, 32767, -32767, 32767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        LogCapture log;
        auto clip = LoadWav(Wav(c.Format, c.Channels, c.Rate, c.Bits, c.Pcm), "Hit", "Sounds/Hit.wav");
        ASSERT_TRUE(clip);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(clip->Name(), "Hit");
        EXPECT_EQ(clip->Channels(), c.Channels);
        EXPECT_EQ(clip->SampleRate(), c.Rate);
        EXPECT_EQ(clip->Samples(), c.Expected);
        EXPECT_EQ(clip->FrameCount(), static_cast<int>(c.Expected.size()) / c.Channels);
        EXPECT_FLOAT_EQ(clip->Length(), static_cast<float>(clip->FrameCount()) / static_cast<float>(c.Rate));
    }
}

TEST(WavLoading, LengthIsFramesOverRate) {
    // 8000 samples in two channels are 4000 frames, and 4000 / 8000 is 0.5 s. Dividing samples by
    // the rate would give 1 s.
    auto clip = LoadWav(Wav(1, 2, 8000, 16, Pcm16(std::vector<std::int16_t>(2 * 4000))), "Music", "Music.wav");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->Length(), 0.5f);
}

TEST(WavLoading, ATruncatedDataChunkKeepsTheWholeFrames) {
    std::string file = Wav(1, 2, 8000, 16, Pcm16({1, 2, 3, 4, 5, 6}));
    // Six samples are 12 bytes, 4 to a frame. The 9 that remain hold two whole frames and one
    // stray byte.
    file.resize(file.size() - 3); // the last frame is cut short
    auto clip = LoadWav(file, "Cut", "Cut.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Samples(), (std::vector<std::int16_t>{1, 2, 3, 4}));
}

TEST(WavLoading, ABadFileGivesOneLineNamingIt) {
    std::string good = Wav(1, 1, 8000, 16, Pcm16({1, 2}));
    // Ends just before the data chunk's name, so what comes earlier is still intact.
    std::string noData = good.substr(0, good.find("data"));
    struct Case {
        const char* Label;
        std::string Bytes;
        const char* Why;
    } cases[] = {
        {"empty", "", "header"},
        {"not RIFF", "RIFX" + good.substr(4), "header"},
        {"no data chunk", noData, "data"},
        {"compressed", Wav(2, 1, 8000, 4, "ab"), "compressed"},
        {"three channels", Wav(1, 3, 8000, 16, Pcm16({1, 2, 3})), "channels"},
        {"12-bit", Wav(1, 1, 8000, 12, "ab"), "12-bit"},
        {"a rate no card plays", Wav(1, 1, 5000000, 16, Pcm16({1, 2})), "sample rate 5000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        LogCapture log;
        EXPECT_FALSE(LoadWav(c.Bytes, "Broken", "content/Sounds/Broken.wav"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("content/Sounds/Broken.wav"));
        // Looks for a fragment of the reason, so the wording around it may change.
        EXPECT_TRUE(log.Contains(c.Why)) << log.Lines()[0].Text;
    }
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double Rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (auto v : samples) sum += double(v) * v;
    // Gives a share of full scale, 0 to about 1. The empty test avoids 0 / 0.
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32767.0;
}

TEST(OggLoading, DecodesAToneMadeBySox) {
    if (std::system("command -v sox >/dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    // The process id keeps two runs at the same time out of each other's files.
    auto dir = std::filesystem::temp_directory_path() / ("schoolrun-ogg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        int Channels;
        int Rate;
    } cases[] = {{1, 22050}, {2, 44100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Channels);
        auto file = dir / ("tone" + std::to_string(c.Channels) + ".ogg");
        std::string command = "sox -n -r " + std::to_string(c.Rate) + " -c " + std::to_string(c.Channels) + " " +
                              file.string() + " synth 0.5 sine 440 vol 0.5 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        LogCapture log;
        auto clip = LoadOgg(ReadFile(file), "Tone", file.string());
        ASSERT_TRUE(clip);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_EQ(clip->Channels(), c.Channels);
        EXPECT_EQ(clip->SampleRate(), c.Rate);
        // The margins allow for a lossy codec: the length may be off by 0.01 s and the loudness by
        // 0.03 around 0.354.
        EXPECT_NEAR(clip->Length(), 0.5, 0.01);
        // A sine at half scale: RMS 0.5 / sqrt(2).
        EXPECT_NEAR(Rms(clip->Samples()), 0.5 / std::sqrt(2.0), 0.03);
    }
    std::filesystem::remove_all(dir);
}

TEST(OggLoading, BadBytesGiveOneLineNamingTheFile) {
    LogCapture log;
    // Begins with a real page marker, so looking at the first four bytes is not enough to refuse
    // it.
    EXPECT_FALSE(LoadOgg("OggS but not really", "Bad", "Sounds/Bad.ogg"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Sounds/Bad.ogg"));
}

TEST(AudioClip, SilentClipHasTheAskedLength) {
    auto clip = AudioClip::Silent("Quiet", 1.5f, 8000);
    EXPECT_EQ(clip->Name(), "Quiet");
    EXPECT_FLOAT_EQ(clip->Length(), 1.5f);
    EXPECT_EQ(clip->Channels(), 1);
}

} // namespace
