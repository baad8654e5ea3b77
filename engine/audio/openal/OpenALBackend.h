#pragma once
// Real output through OpenAL Soft. Sources play as plain (non-positional) sounds; each clip
// is uploaded once into a static buffer and shared by every source that plays it.

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct OpenALOptions {
    // The device to open; empty for the system's default.
    std::string DeviceName;
};

// The OpenAL backend, or, when no device opens, the null backend after one log line: the
// game then runs silent and loses no behaviour.
std::unique_ptr<AudioBackend> CreateOpenALBackend(const OpenALOptions& options = {});

// Makes every audio system from now on use CreateOpenALBackend (the desktop host calls it).
void UseOpenALBackend(const OpenALOptions& options = {});

} // namespace engine
