#pragma once
// Curve helpers, all in single precision. GetBeizerList gives the arc of the students' jump
// into the school; the many-point curve, its polyline and the binomial coefficient are
// available to all code.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

class BezierUtils {
public:
    // The quadratic curve of three points: t = 0 gives p0, t = 1 gives p2.
    static engine::Vec3 CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2);
    // `segmentNum` points at t = i / (segmentNum - 1), both ends included; empty for <= 0.
    static std::vector<engine::Vec3> GetBeizerList(engine::Vec3 startPoint, engine::Vec3 controlPoint, engine::Vec3 endPoint, int segmentNum);
    // Samples the many-point curve from t = 0 in steps of `step` while t stays at or below 1.
    static std::vector<engine::Vec3> draw_bezier_curves(const std::vector<engine::Vec3>& points, int count, float step);
    // Repeated blending of neighbours over the first `count` points; t = 0 gives the last of
    // them, t = 1 the first.
    static engine::Vec3 bezier_interpolation_func(float t, const std::vector<engine::Vec3>& points, int count);
    // C(n, k) by Pascal's rule, wrapping modulo 2^64.
    static std::uint64_t calc_combination_number(int n, int k);
};
