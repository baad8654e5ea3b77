/*
 * Checks the random helpers of GameSystem and its removal of child nodes. Since draws are random,
 * the cases use ranges with only one possible outcome, repeat draws against fixed bounds, or give
 * two generators the same seed. Ranges that cannot be served must log one error and still return a
 * harmless value.
 */
#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "FrameFixture.h"
#include "engine/core/Log.h"
#include "frame/GameSystem.h"

using namespace Frame;

namespace {

using GameSystemTest = frametest::FrameTest;

// Draw order is random, so results are sorted before they are compared.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(GameSystemTest, RandomWithoutRepeatGivesDistinctNonZeroValues) {
    struct Case {
        int Length, Min, Max;
        std::vector<int> Expected; // sorted
    };
    // Without repeats 0 is never drawn, and the upper bound is exclusive. Each length uses up the
    // values that remain, so the set is certain: [-2, 3) without 0 leaves -2, -1, 1 and 2.
    const Case cases[] = {
        {3, 0, 4, {1, 2, 3}},
        {4, -2, 3, {-2, -1, 1, 2}},
        {0, 5, 9, {}},
        {2, 7, 9, {7, 8}},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            EXPECT_EQ(Sorted(GameSystem::Random(c.Length, c.Min, c.Max, false)), c.Expected)
                << c.Length << " in [" << c.Min << ", " << c.Max << ")";
        }
    }
}

TEST_F(GameSystemTest, RandomWithRepeatStaysInTheRange) {
    std::set<int> seen;
    for (int round = 0; round < 50; ++round) {
        auto values = GameSystem::Random(5, 0, 2, true);
        ASSERT_EQ(values.size(), 5u);
        for (int v : values) {
            // With repeats allowed, 0 is a normal result, unlike in the case above.
            ASSERT_TRUE(v == 0 || v == 1) << v;
            seen.insert(v);
        }
    }
    EXPECT_EQ(seen.size(), 2u) << "both values come up";
}

TEST_F(GameSystemTest, RandomThatCannotBeFilledLogsOnceAndGivesNothing) {
    struct Case {
        int Length, Min, Max;
    };
    // [0, 4) holds only three values other than 0, so four cannot be drawn, and [0, 1) holds none.
    // The other two are a reversed range and a negative length.
    for (Case c : {Case{4, 0, 4}, Case{2, 0, 1}, Case{1, 3, 2}, Case{-1, 0, 9}}) {
        engine::LogCapture capture;
        EXPECT_TRUE(GameSystem::Random(c.Length, c.Min, c.Max, false).empty());
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1) << c.Length << " in [" << c.Min << ", " << c.Max << ")";
    }
}

TEST_F(GameSystemTest, Random1DrawsFromTheCallersGenerator) {
    engine::RandomGenerator a(42), b(42);
    GameSystem system;
    // Both generators start from 42, so equal results show that the draws depend on the generator
    // passed in and not on a shared one.
    EXPECT_EQ(system.Random1(a, 6, 1, 100, false), system.Random1(b, 6, 1, 100, false));
    EXPECT_EQ(Sorted(system.Random1(a, 3, 0, 4, false)), (std::vector<int>{1, 2, 3}));
}

TEST_F(GameSystemTest, NextStaysInItsRanges) {
    for (int i = 0; i < 2000; ++i) {
        ASSERT_GE(GameSystem::Next(), 0);
        int ten = GameSystem::Next(10);
        ASSERT_TRUE(ten >= 0 && ten <= 9) << ten;
        int small = GameSystem::Next(5, 8);
        ASSERT_TRUE(small >= 5 && small <= 7) << small;
        // The width of this range, 2^32 - 1, does not fit in an int, so computing it in int would
        // overflow.
        int wide = GameSystem::Next(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        ASSERT_LT(wide, std::numeric_limits<int>::max());
        int negative = GameSystem::Next(-5, -2);
        ASSERT_TRUE(negative >= -5 && negative <= -3) << negative;
    }
}

TEST_F(GameSystemTest, NextWithAnEmptyRangeLogsAndGivesANeutralValue) {
    struct Case {
        int Min, Max, Expected;
        bool TwoArguments;
    };
    // The form with one argument falls back to 0, the form with two to its minimum, also when the
    // bounds are reversed.
    for (Case c : {Case{0, 0, 0, false}, Case{0, -3, 0, false}, Case{4, 4, 4, true}, Case{4, 1, 4, true}}) {
        engine::LogCapture capture;
        int v = c.TwoArguments ? GameSystem::Next(c.Min, c.Max) : GameSystem::Next(c.Max);
        EXPECT_EQ(v, c.Expected);
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    }
}

TEST_F(GameSystemTest, TheSmallestDrawDoesNotStayNegative) {
    // The smallest 32-bit value has no positive counterpart, as 2147483648 is one above the
    // maximum, so it is mapped to 0.
    EXPECT_EQ(GameSystem::NonNegative(std::numeric_limits<std::int32_t>::min()), 0);
    EXPECT_EQ(GameSystem::NonNegative(-7), 7);
    EXPECT_EQ(GameSystem::NonNegative(std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(GameSystem::NonNegative(-std::numeric_limits<std::int32_t>::max()), std::numeric_limits<std::int32_t>::max());
}

TEST_F(GameSystemTest, DestoryChildrenTakesEveryChildAtTheEndOfTheFrame) {
    engine::Node* parent = world.CreateNode("parent");
    for (int i = 0; i < 3; ++i) world.CreateNode("child", parent);
    GameSystem::DestoryChildren(parent);
    // Code that counts or walks the children in the same frame still meets the old ones; the step
    // below completes the removal.
    EXPECT_EQ(parent->ChildCount(), 3) << "still there until the frame ends";
    world.Step(frametest::Dt);
    EXPECT_EQ(parent->ChildCount(), 0);
}

} // namespace
