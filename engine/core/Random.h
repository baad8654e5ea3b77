#pragma once
// Random numbers. Random is the engine's shared deterministic stream (the headless host
// seeds it once); RandomGenerator is a stream a caller owns; SecureRandom asks the system.
// Ranges are mapped by hand from the 32-bit generator output, so a seed gives the same
// sequence with every compiler and standard library.

#include <cstdint>
#include <random>
#include <span>

#include "engine/core/Math.h"

namespace engine {

class RandomGenerator {
public:
    // Seeded from the engine's shared stream, so one InitState fixes every generator made after it.
    RandomGenerator();
    explicit RandomGenerator(std::uint32_t seed);

    void Seed(std::uint32_t seed);

    // 0 to the largest int, exclusive.
    int Next();
    // 0 to maxExclusive - 1; a negative bound logs an error and gives 0.
    int Next(int maxExclusive);
    // min to maxExclusive - 1; maxExclusive == min gives min, maxExclusive < min logs an error and gives min.
    int Next(int min, int maxExclusive);
    // [0, 1)
    double NextDouble();
    float NextFloat();
    // The raw generator output.
    std::uint32_t NextUInt32();

private:
    std::mt19937 bits;
};

class Random {
public:
    static void InitState(std::uint32_t seed);

    // min to maxExclusive - 1; maxExclusive == min gives min, maxExclusive < min logs an error and gives min.
    static int Range(int min, int maxExclusive);
    // min to max, both included.
    static float Range(float min, float max);
    // [0, 1], both included.
    static float Value();
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();
    static Vec2 InsideUnitCircle();
    static std::uint32_t UInt32();
};

class SecureRandom {
public:
    // False (with one error line) if the system source failed; the bytes are then zero.
    static bool Fill(std::span<std::uint8_t> bytes);
    static std::uint64_t UInt64();
};

} // namespace engine
