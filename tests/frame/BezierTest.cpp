/*
 * Checks the curve helpers against each other and against hand-worked values. The three-point
 * formula is the base: the sampled list must repeat it exactly, and the many-point form must agree
 * with it when run backwards. The polyline is in turn compared with the many-point form at the
 * same parameters. Arguments that cannot give a result must return something empty or zero and log
 * one error.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "frame/BezierUtils.h"

using engine::Vec3;

namespace {

const Vec3 P0{0, 0, 0}, P1{2, 4, 0}, P2{4, 0, 2};

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(BezierTest, TheThreePointCurve) {
    EXPECT_EQ(BezierUtils::CalculateCubicBezierPoint(0, P0, P1, P2), P0);
    EXPECT_EQ(BezierUtils::CalculateCubicBezierPoint(1, P0, P1, P2), P2);
    // The weights at one half are 1/4, 1/2 and 1/4, a quadratic curve despite the method's name.
    // With these points the result is (2, 2, 0.5).
    ExpectNear(BezierUtils::CalculateCubicBezierPoint(0.5f, P0, P1, P2), 0.25f * P0 + 0.5f * P1 + 0.25f * P2);
}

TEST(BezierTest, TheListSamplesFromStartToEndInNinths) {
    auto list = BezierUtils::GetBeizerList(P0, P1, P2, 10);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front(), P0);
    EXPECT_EQ(list.back(), P2);
    for (int i = 0; i < 10; ++i) {
        // Ten samples span nine gaps, so the last t is 9/9, exactly 1. Exact equality holds only
        // while the list computes t in this same way.
        float t = static_cast<float>(i) / 9.0f;
        EXPECT_EQ(list[static_cast<size_t>(i)], BezierUtils::CalculateCubicBezierPoint(t, P0, P1, P2)) << i;
    }
    EXPECT_TRUE(BezierUtils::GetBeizerList(P0, P1, P2, 0).empty());
    EXPECT_TRUE(BezierUtils::GetBeizerList(P0, P1, P2, -3).empty());
    // A single sample has no gap to divide by, so the start point alone is expected.
    EXPECT_EQ(BezierUtils::GetBeizerList(P0, P1, P2, 1), std::vector<Vec3>{P0});
}

TEST(BezierTest, TheManyPointCurveRunsFromTheLastPointToTheFirst) {
    const std::vector<Vec3> points{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}};
    EXPECT_EQ(BezierUtils::bezier_interpolation_func(0, points, 4), points[3]);
    EXPECT_EQ(BezierUtils::bezier_interpolation_func(1, points, 4), points[0]);
    // The count, not the size of the list, decides which points take part: with 2 the curve ends
    // at points[1] though four are given.
    EXPECT_EQ(BezierUtils::bezier_interpolation_func(0, points, 2), points[1]);
    EXPECT_EQ(BezierUtils::bezier_interpolation_func(0.3f, points, 1), points[0]);
    // Three points: the quadratic curve traversed backwards.
    ExpectNear(BezierUtils::bezier_interpolation_func(0.25f, points, 3),
               BezierUtils::CalculateCubicBezierPoint(0.75f, points[0], points[1], points[2]));
}

TEST(BezierTest, ThePolylineStepsInSinglePrecision) {
    const std::vector<Vec3> points{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}};
    auto quarter = BezierUtils::draw_bezier_curves(points, 3, 0.25f);
    // 0.25 is exact in binary, so t takes 0, 0.25, 0.5, 0.75 and 1, which makes five points with
    // the end included.
    ASSERT_EQ(quarter.size(), 5u);
    EXPECT_EQ(quarter.back(), BezierUtils::bezier_interpolation_func(1, points, 3));

    // 0.1 added ten times passes 1 just above it: the end at t = 1 is left out.
    auto tenth = BezierUtils::draw_bezier_curves(points, 3, 0.1f);
    ASSERT_EQ(tenth.size(), 10u);
    float t = 0;
    for (size_t i = 0; i < tenth.size(); ++i) {
        EXPECT_EQ(tenth[i], BezierUtils::bezier_interpolation_func(t, points, 3)) << i;
        // The sum has to build up in float just as the polyline's does; i * 0.1f would round
        // differently and break the exact comparison.
        t += 0.1f;
    }
    EXPECT_GT(t, 1.0f);

    EXPECT_EQ(BezierUtils::draw_bezier_curves(points, 1, 0.1f), std::vector<Vec3>{points[0]});
}

TEST(BezierTest, ThePolylineRefusesAStepThatNeverEnds) {
    const std::vector<Vec3> points{{0, 0, 0}, {1, 0, 0}};
    // With a step of zero or below, t would never pass 1.
    for (float step : {0.0f, -0.5f}) {
        engine::LogCapture capture;
        EXPECT_TRUE(BezierUtils::draw_bezier_curves(points, 2, step).empty());
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
    }
}

TEST(BezierTest, BinomialCoefficients) {
    struct Case {
        int N, K;
        std::uint64_t Expected;
    };
    // The result for 62 over 31 fits in 64 bits but 62! does not, so plain factorials could not
    // produce it.
    for (Case c : {Case{5, 2, 10}, Case{4, 0, 1}, Case{0, 0, 1}, Case{6, 6, 1}, Case{10, 3, 120}, Case{62, 31, 465428353255261088ull}}) {
        EXPECT_EQ(BezierUtils::calc_combination_number(c.N, c.K), c.Expected) << c.N << " " << c.K;
    }
    engine::LogCapture capture;
    // Choosing more than there are gives 0 and one error.
    EXPECT_EQ(BezierUtils::calc_combination_number(3, 4), 0u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1);
}

} // namespace
