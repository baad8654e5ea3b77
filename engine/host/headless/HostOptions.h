#pragma once
// The headless host's command line (docs/headless.md lists every flag).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HostOptions {
    bool Headless = false;
    bool Help = false;
    bool Quiet = false;                   // no log lines on standard error
    std::optional<std::uint64_t> Frames;  // none: until the scene quits
    float Dt = 1.0f / 60.0f;
    std::string Content;                  // empty: the build's content folder
    std::string Data;                     // empty: the platform's save folder
    std::uint32_t Seed = 1;               // a fixed default keeps runs repeatable
    std::string Language;                 // empty: the environment's
    std::string Scene;                    // empty: "Scenes/Main" when it exists, else "Scenes/Demo"
    std::string Script;
    std::string Events;                   // "-" for standard output
};

// The arguments after the program name; none with `error` set on a bad flag or value.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& arguments, std::string& error);

std::string HostUsage();

} // namespace engine
