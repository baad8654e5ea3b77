#pragma once
// The clock of the current world: scaled, clamped frame delta, game time and frame count.

#include <cstdint>

namespace engine {

struct Clock {
    float DeltaTime = 0;          // scaled and clamped
    float UnscaledDeltaTime = 0;  // clamped
    double GameTime = 0;          // sum of scaled deltas
    double UnscaledTime = 0;
    std::uint64_t FrameCount = 0; // frames begun so far
    float TimeScale = 1;
    float MaximumDeltaTime = 1.0f / 3.0f;
};

// Static access for game code, like the engine's other facades.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static double GameTime();
    static std::uint64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
};

} // namespace engine
