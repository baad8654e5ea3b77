/*
 * Runs the built program through the shell and turns its results into values a test can check. A
 * test usually takes a fresh directory from TempDir, passes RunGame a screenshot path inside it,
 * loads that file with ReadPng and measures it with Pixel or Centroid. Program and content paths
 * come from two environment variables, or else from defaults relative to the working directory.
 * RunGame reuses one output file per process, so its calls must not overlap.
 */
#pragma once
// Runs the schoolrun program with a window and reads back what it drew.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/assets/Image.h"
#include "engine/core/Math.h"

namespace rendertest {

namespace fs = std::filesystem;

inline fs::path Source() { return std::getenv("SCHOOLRUN_SOURCE") ? std::getenv("SCHOOLRUN_SOURCE") : "."; }
inline fs::path Binary() { return std::getenv("SCHOOLRUN_BINARY") ? std::getenv("SCHOOLRUN_BINARY") : "build/default"; }
inline fs::path Program() { return Binary() / "app/schoolrun"; }
inline fs::path TestContent() { return Source() / "tests/render/content"; }

inline fs::path TempDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("schoolrun-render-" + name + "-" + std::to_string(::getpid()));
    // A second call with the same name in one process empties the directory the first one
    // returned.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A DISPLAY that is set but empty counts as no display.
inline bool HaveDisplay() { return std::getenv("DISPLAY") && *std::getenv("DISPLAY"); }

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave only the helper.
#define REQUIRE_DISPLAY()                                                                                  \
    if (!rendertest::HaveDisplay()) GTEST_SKIP() << "no X display and no xvfb-run: install xvfb and xauth " \
                                                    "(tools/install-deps.sh) to run the window tests"

struct GameRun {
    int Code = -1;
    double Seconds = 0;
    std::string Output; // standard output and error
};

// `schoolrun ARGS` with a window; environment assignments ("ALSOFT_CONF=...") go in front.
inline GameRun RunGame(const std::string& args, const std::string& environment = "") {
    fs::path output = fs::temp_directory_path() / ("schoolrun-render-output-" + std::to_string(::getpid()));
    std::string command = environment + " " + Program().string() + " " + args + " > " + output.string() + " 2>&1";
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    GameRun r;
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // system() returns a wait status, not the exit code, so it is unpacked here; a run that did
    // not exit normally gives -1.
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output);
    r.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (r.Code != 0) std::fprintf(stderr, "%s", r.Output.c_str());
    return r;
}

inline engine::ImageData ReadPng(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return engine::LoadImagePng(all.str(), file.string());
}

inline engine::Color Pixel(const engine::ImageData& image, int x, int y) {
    // Four bytes a pixel, row after row: in a picture 540 wide, (10, 2) starts at byte (2 * 540 +
    // 10) * 4 = 4360.
    const unsigned char* p = &image.Pixels[(static_cast<size_t>(y) * static_cast<size_t>(image.Width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
}

// The centre of the pixels that pass `match`, and how many there are.
template <class F>
std::pair<engine::Vec2, int> Centroid(const engine::ImageData& image, F match) {
    engine::Vec2 sum(0);
    int count = 0;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (match(Pixel(image, x, y))) {
                sum += engine::Vec2(static_cast<float>(x), static_cast<float>(y));
                ++count;
            }
        }
    }
    // With no match the centre is (0, 0), so check the count first.
    return {count ? sum / static_cast<float>(count) : sum, count};
}

} // namespace rendertest
