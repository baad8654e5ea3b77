// The device backend, run against OpenAL Soft's wave writer. OpenAL Soft reads its
// configuration once per process, so each check runs in a child process of its own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenALBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/audio/WavBytes.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr int Rate = 22050;
constexpr float Dt = 1.0f / 50;

fs::path TempDir(const char* name) {
    auto dir = fs::temp_directory_path() / (std::string("schoolrun-") + name + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void WriteConfig(const fs::path& dir, const std::string& driver, const fs::path& out) {
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=" << driver << "\nfrequency=" << Rate
                                       << "\nchannels=mono\nsample-type=int16\nperiod_size=256\n[wave]\nfile=" << out.string() << "\n";
    ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
}

// What one run through the wave writer plays, and what the file must then hold.
struct DeviceCase {
    const char* Label;
    float ClipSeconds;
    bool Loop;
    float Volume;
    int StopAfterSteps; // -1: let it run
    double Span;        // seconds of tone in the file
    double Rms;         // its level, full scale 1
};

// Plays a tone at half scale through the wave writer for 0.6 s of steps, then reads what
// the device wrote. The device consumes sound in real time, so the steps keep pace.
int PlayIntoWaveFile(const fs::path& dir, const DeviceCase& c) {
    const fs::path out = dir / "out.wav";
    WriteConfig(dir, "wave", out);
    UseOpenALBackend();
    {
        World world;
        auto* source = world.CreateNode("Speaker")->AddComponent<AudioSource>();
        auto& system = world.GetService<AudioSystem>();
        if (std::string(system.Backend().Name()) != "openal") return Fail("the wave writer did not open");
        // 440 Hz fits whole cycles into 0.1 s, so a looped clip joins without a click.
        source->SetClip(std::make_shared<AudioClip>("Tone", 1, Rate, audiotest::Sine(Rate, c.ClipSeconds, 440, 0.5f)));
        source->Volume = c.Volume;
        source->Loop = c.Loop;
        source->Play();
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; i < 30; ++i) {
            if (i == c.StopAfterSteps) source->Stop();
            world.Step(Dt);
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
        if (source->IsPlaying()) return Fail("the source still plays");
    } // the world closes the device, which finishes the file

    std::ifstream in(out, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto written = LoadWav(bytes.str(), "out", out.string());
    if (!written) return Fail("the wave writer left no readable file");
    if (written->SampleRate() != Rate || written->Channels() != 1) return Fail("unexpected output format");

    // The span that carries the tone: first to last sample above a fifth of its amplitude.
    const auto& s = written->Samples();
    const double threshold = 0.5 * c.Volume * 32767 / 5;
    long first = -1, last = -1;
    double sum = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::abs(s[i]) > threshold) {
            if (first < 0) first = static_cast<long>(i);
            last = static_cast<long>(i);
        }
    }
    if (first < 0) return Fail("the file is silent");
    for (long i = first; i <= last; ++i) sum += double(s[static_cast<size_t>(i)]) * s[static_cast<size_t>(i)];
    const double seconds = double(last - first + 1) / Rate;
    const double rms = std::sqrt(sum / double(last - first + 1)) / 32767;
    std::fprintf(stderr, "%s: tone span %.3f s, rms %.3f\n", c.Label, seconds, rms);
    if (std::abs(seconds - c.Span) > 0.03) return Fail("tone length " + std::to_string(seconds));
    if (std::abs(rms - c.Rms) > 0.05 * c.Volume) return Fail("tone level " + std::to_string(rms));
    return 0;
}

// With a driver that does not exist no device opens: one line, then the null backend keeps
// the game-time behaviour.
int FallBackWithoutDevice(const fs::path& dir) {
    WriteConfig(dir, "nosuchdriver", dir / "unused.wav");
    UseOpenALBackend();
    LogCapture log;
    World world;
    auto* source = world.CreateNode("Speaker")->AddComponent<AudioSource>();
    auto& system = world.GetService<AudioSystem>();
    if (std::string(system.Backend().Name()) != "null") return Fail("a device opened after all");
    if (log.Lines().size() != 1) return Fail("expected one log line, got " + std::to_string(log.Lines().size()));
    source->SetClip(AudioClip::Silent("Drive", 0.5f, 8000));
    source->Play();
    for (int i = 0; i < 3; ++i) world.Step(0.125f);
    if (!source->IsPlaying()) return Fail("stopped before its length");
    world.Step(0.125f);
    if (source->IsPlaying()) return Fail("still playing after its length");
    return 0;
}

struct OpenAL : ::testing::Test {
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Runs a check in a temporary folder of its own and exits with its result.
[[noreturn]] void RunInTempDir(const char* name, const std::function<int(const fs::path&)>& check) {
    auto dir = TempDir(name);
    int result = check(dir);
    fs::remove_all(dir);
    std::exit(result);
}

TEST_F(OpenAL, TheWaveWriterHoldsWhatTheSourcesPlayed) {
    const double full = 0.5 / std::sqrt(2.0); // a sine at half scale
    const DeviceCase cases[] = {
        {"once", 0.3f, false, 1, -1, 0.3, full},
        {"looped, quieter, stopped", 0.1f, true, 0.5f, 13, 0.26, full * 0.5},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EXIT(RunInTempDir("wave", [&c](const fs::path& dir) { return PlayIntoWaveFile(dir, c); }),
                    ::testing::ExitedWithCode(0), "tone span");
    }
}

TEST_F(OpenAL, NoDeviceFallsBackToTheNullBackend) {
    EXPECT_EXIT(RunInTempDir("nodevice", FallBackWithoutDevice), ::testing::ExitedWithCode(0), "");
}

} // namespace
