/*
 * These tests pin down the seeded generator, the shared Random stream and SecureRandom. Seeded
 * output is compared with fixed numbers or with a second run from the same seed, while
 * distribution checks use fixed seeds and wide limits so that they give the same result on every
 * run. Integer ranges exclude their upper bound, and a reversed range logs an error and returns
 * the lower bound.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

// Fixed outputs: a change in the mapping or a library swap that alters seeded runs fails here.
TEST(RandomGeneratorTest, SeedGivesAFixedSequence) {
    RandomGenerator r(12345);
    std::vector<int> got;
    for (int i = 0; i < 5; ++i) got.push_back(r.Next(0, 100));
    RandomGenerator again(12345);
    // Comparing two generators shows that the seed alone decides the sequence; the literal list
    // below also catches a change that would alter both alike.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(again.Next(0, 100), got[static_cast<size_t>(i)]);
    EXPECT_EQ(got, (std::vector<int>{90, 81, 85, 53, 84}));
}

TEST(RandomGeneratorTest, RawStreamIsTheStandardMersenneTwister) {
    // The standard fixes the 10000th output of the default-seeded generator.
    RandomGenerator r(5489);
    std::uint32_t last = 0;
    // The raw outputs must be counted from the very first one: a single extra draw in the
    // constructor would shift the 10000th value and fail the check.
    for (int i = 0; i < 10000; ++i) last = r.NextUInt32();
    EXPECT_EQ(last, 4123659995u);
}

TEST(RandomGeneratorTest, RangesStayInsideAndReachEveryValue) {
    RandomGenerator r(7);
    std::array<int, 7> hits{};
    for (int i = 0; i < 7000; ++i) {
        const int v = r.Next(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        // The range -3 to 4 leaves out 4, so there are seven values, and adding 3 maps them to
        // indices 0 to 6.
        ++hits[static_cast<size_t>(v + 3)];
    }
    // Expected 1000 each; 800..1200 is far outside chance for a fair draw.
    for (int h : hits) {
        EXPECT_GT(h, 800);
        EXPECT_LT(h, 1200);
    }
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Next(3);
        ASSERT_TRUE(v >= 0 && v < 3);
        ASSERT_GE(r.Next(), 0);
        const double d = r.NextDouble();
        ASSERT_TRUE(d >= 0.0 && d < 1.0);
        const float f = r.NextFloat();
        ASSERT_TRUE(f >= 0.0f && f < 1.0f);
    }
}

TEST(RandomGeneratorTest, WholeIntRangeDoesNotOverflow) {
    RandomGenerator r(99);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int, so a signed
        // subtraction would overflow. Among 200 fair draws, missing one sign entirely is
        // practically impossible.
        const int v = r.Next(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomGeneratorTest, BadRangeLogsOnceAndGivesMin) {
    RandomGenerator r(1);
    LogCapture log;
    EXPECT_EQ(r.Next(5, 2), 5);
    // The single-argument form starts at 0, so -4 makes a reversed range and the result is 0, the
    // lower bound.
    EXPECT_EQ(r.Next(-4), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    log.Clear();
    EXPECT_EQ(r.Next(5, 5), 5); // empty but not reversed: no error
    EXPECT_EQ(r.Next(0), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST(RandomTest, InitStateRepeatsTheSharedStreamAndSeedsNewGenerators) {
    // Mixes floats, integers, a sphere point and a generator built without a seed, so one
    // comparison shows that all of them depend on InitState. The draws have to keep the same
    // order, since they share one stream.
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 4; ++i) out.push_back(Random::Value());
        out.push_back(static_cast<float>(Random::Range(0, 1000)));
        out.push_back(Random::InsideUnitSphere().x);
        out.push_back(static_cast<float>(RandomGenerator().Next(0, 1000)));
        return out;
    };
    Random::InitState(42);
    const auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
    Random::InitState(43);
    EXPECT_NE(draw(), first);
}

TEST(RandomTest, ShapesAndRanges) {
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const Vec3 in = Random::InsideUnitSphere();
        // The small margin allows for float rounding in the length.
        ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
        const Vec3 on = Random::OnUnitSphere();
        ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
        const Vec2 circle = Random::InsideUnitCircle();
        ASSERT_LE(glm::length(circle), 1.0f + 1e-6f);
        const float v = Random::Value();
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
        const float f = Random::Range(2.0f, 3.0f);
        // Float ranges may return their upper bound, while the integer range below stops one
        // short: Range(1, 4) gives 1 to 3.
        ASSERT_TRUE(f >= 2.0f && f <= 3.0f);
        const int k = Random::Range(1, 4);
        ASSERT_TRUE(k >= 1 && k <= 3);
    }
    // Points fill the ball, not just its shell.
    int nearCentre = 0;
    // Half the radius holds 0.5^3 = 1/8 of the volume, so about 125 of 1000 points. The limits 60
    // and 190 lie some six standard deviations away, whereas points on the shell alone would count
    // 0.
    for (int i = 0; i < 1000; ++i) nearCentre += glm::length(Random::InsideUnitSphere()) < 0.5f ? 1 : 0;
    EXPECT_GT(nearCentre, 60); // 12.5% expected
    EXPECT_LT(nearCentre, 190);
}

TEST(RandomTest, ReversedIntRangeLogsAndGivesMin) {
    LogCapture log;
    EXPECT_EQ(Random::Range(3, 1), 3);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(Random::Range(3, 3), 3);
    // The count stays at 1 because equal bounds are empty but not reversed.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST(SecureRandomTest, FillsEveryByteAndDiffersBetweenCalls) {
    std::vector<std::uint8_t> a(1000), b(1000);
    ASSERT_TRUE(SecureRandom::Fill(a));
    ASSERT_TRUE(SecureRandom::Fill(b));
    EXPECT_NE(a, b);
    // 1000 random bytes almost surely show at least 200 distinct values.
    EXPECT_GT(std::set<std::uint8_t>(a.begin(), a.end()).size(), 200u);
    // Two equal 64-bit draws would be a 1 in 2^64 coincidence.
    EXPECT_NE(SecureRandom::UInt64(), SecureRandom::UInt64());
}

} // namespace
