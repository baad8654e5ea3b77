// Sound through OpenAL Soft's wave writer: the scene's looped music reaches the file, for as
// long as the run lasts.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tests/render/GameRun.h"

namespace {

using namespace rendertest;

void Put(std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Half a second of a 440 Hz tone, 16-bit mono.
std::string ToneWav() {
    const int rate = 22050;
    std::string pcm;
    for (int i = 0; i < rate / 2; ++i) {
        auto v = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265 * 440 * i / rate));
        Put(pcm, static_cast<std::uint16_t>(v), 2);
    }
    std::string wav = "RIFF";
    Put(wav, static_cast<std::uint32_t>(36 + pcm.size()), 4);
    wav += "WAVEfmt ";
    Put(wav, 16, 4);
    Put(wav, 1, 2);
    Put(wav, 1, 2);
    Put(wav, rate, 4);
    Put(wav, rate * 2, 4);
    Put(wav, 2, 2);
    Put(wav, 16, 2);
    wav += "data";
    Put(wav, static_cast<std::uint32_t>(pcm.size()), 4);
    return wav + pcm;
}

struct WaveStats {
    double Seconds = 0;
    double Peak = 0; // 0..1
};

// Reads a 16-bit PCM WAV as OpenAL Soft's wave writer leaves it.
WaveStats Measure(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveStats s;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return s;
    auto u32 = [&](size_t at) { std::uint32_t v; std::memcpy(&v, bytes.data() + at, 4); return v; };
    auto u16 = [&](size_t at) { std::uint16_t v; std::memcpy(&v, bytes.data() + at, 2); return v; };
    int channels = 1, rate = 1, bits = 16;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = u32(at + 4);
        if (id == "fmt ") {
            channels = u16(at + 10);
            rate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data") {
            // A writer that was not closed cleanly leaves the size open: take what is there.
            size = std::min(size, bytes.size() - at - 8);
            size_t frame = static_cast<size_t>(channels * bits / 8);
            s.Seconds = static_cast<double>(size / frame) / rate;
            if (bits == 16) {
                for (size_t i = 0; i + 1 < size; i += 2) {
                    std::int16_t v;
                    std::memcpy(&v, bytes.data() + at + 8 + i, 2);
                    s.Peak = std::max(s.Peak, std::abs(v) / 32768.0);
                }
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return s;
}

fs::path MusicContent(const fs::path& dir) {
    fs::create_directories(dir / "content/Sounds");
    fs::create_directories(dir / "content/Scenes");
    std::ofstream(dir / "content/Sounds/Music.wav", std::ios::binary) << ToneWav();
    std::ofstream(dir / "content/Scenes/Music.prefab.json") << R"({
      "name": "Music",
      "children": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "Sounds/Music", "loop": true, "playOnAwake": true}]}
      ]})";
    return dir / "content";
}

TEST(Sound, TheMusicPlaysIntoTheWaveWriterForTheWholeRun) {
    REQUIRE_DISPLAY();
    fs::path dir = TempDir("sound");
    fs::path content = MusicContent(dir);
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\nfrequency=22050\nchannels=mono\nsample-type=int16\n"
                                          "[wave]\nfile=" << (dir / "out.wav").string() << "\n";
    GameRun run = RunGame("--quiet --content " + content.string() + " --scene Scenes/Music --frames 90",
                      "ALSOFT_CONF=" + (dir / "alsoft.conf").string());
    ASSERT_EQ(run.Code, 0);
    WaveStats wave = Measure(dir / "out.wav");
    EXPECT_GT(wave.Peak, 0.1) << "the wave file is silent";
    // The writer mixes in real time from device open to close: about the run, less start-up.
    EXPECT_GT(wave.Seconds, run.Seconds * 0.3) << "the run took " << run.Seconds << " s";
    EXPECT_LT(wave.Seconds, run.Seconds + 0.5) << "the run took " << run.Seconds << " s";
}

} // namespace

namespace {

// No sound device: the run goes on silent, and says so in one line (the system's sound
// libraries' own complaints do not reach the console).
TEST(Sound, NoDeviceIsOneLogLine) {
    REQUIRE_DISPLAY();
    fs::path dir = TempDir("nodevice");
    fs::path content = MusicContent(dir);
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=alsa,oss\n";
    GameRun run = RunGame("--content " + content.string() + " --scene Scenes/Music --frames 10",
                          "ALSOFT_CONF=" + (dir / "alsoft.conf").string() + " ALSA_CONFIG_PATH=" + (dir / "none.conf").string());
    ASSERT_EQ(run.Code, 0);
    EXPECT_EQ(run.Output, "[warning] No sound device opened; the game runs silent\n");
}

} // namespace

namespace {

// The game's background music reaches the wave writer for the length of the run.
TEST(Sound, TheGamesMusicPlays) {
    REQUIRE_DISPLAY();
    fs::path sounds = Binary() / "content/Sounds";
    if (!fs::exists(Binary() / "content/Scenes/Main.prefab.json")) GTEST_SKIP() << "the game's scene is not in the build's content yet";
    if (!fs::exists(sounds) || fs::is_empty(sounds)) GTEST_SKIP() << "the game's sounds are not in the build's content yet";
    fs::path dir = TempDir("game-music");
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\nfrequency=22050\nchannels=mono\nsample-type=int16\n"
                                          "[wave]\nfile=" << (dir / "out.wav").string() << "\n";
    GameRun run = RunGame("--quiet --frames 120 --data " + (dir / "data").string(), "ALSOFT_CONF=" + (dir / "alsoft.conf").string());
    ASSERT_EQ(run.Code, 0);
    WaveStats wave = Measure(dir / "out.wav");
    EXPECT_GT(wave.Peak, 0.02) << "the music is silent";
    EXPECT_GT(wave.Seconds, run.Seconds * 0.3) << "the run took " << run.Seconds << " s";
    EXPECT_LT(wave.Seconds, run.Seconds + 0.5) << "the run took " << run.Seconds << " s";
}

} // namespace
