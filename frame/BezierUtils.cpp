/*
 * Evaluates Bezier curves in two independent ways. A closed formula serves the three-point curve,
 * which GetBeizerList samples at a fixed number of points; repeated blending serves curves of any
 * number of points, which draw_bezier_curves samples at a fixed step. The two run in opposite
 * directions: the first starts at its first point, the second at its last.
 */
#include "frame/BezierUtils.h"

#include <string>

#include "engine/core/Log.h"

// Weights the points by u², 2ut and t², which add up to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
engine::Vec3 BezierUtils::CalculateCubicBezierPoint(float t, engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2) {
    float u = 1 - t;
    float tt = t * t;
    float uu = u * u;
    engine::Vec3 p = uu * p0;
    p += 2 * u * t * p1;
    p += tt * p2;
    return p;
}

std::vector<engine::Vec3> BezierUtils::GetBeizerList(engine::Vec3 startPoint, engine::Vec3 controlPoint, engine::Vec3 endPoint, int segmentNum) {
    std::vector<engine::Vec3> list;
    if (segmentNum <= 0) return list;
    list.reserve(static_cast<size_t>(segmentNum));
    // One point has no span to divide: it is the start.
    if (segmentNum == 1) {
        list.push_back(startPoint);
        return list;
    }
    for (int i = 0; i < segmentNum; ++i) {
        // Dividing by one less than the count puts the last sample at t = 1: five points give 0,
        // 0.25, 0.5, 0.75 and 1.
        float t = static_cast<float>(i) / static_cast<float>(segmentNum - 1);
        list.push_back(CalculateCubicBezierPoint(t, startPoint, controlPoint, endPoint));
    }
    return list;
}

std::vector<engine::Vec3> BezierUtils::draw_bezier_curves(const std::vector<engine::Vec3>& points, int count, float step) {
    std::vector<engine::Vec3> result;
    if (count < 1 || count > static_cast<int>(points.size())) {
        engine::Log::Error("draw_bezier_curves: count " + std::to_string(count) + " outside 1.." + std::to_string(points.size()));
        return result;
    }
    // Written as a negation so that NaN is refused too; a step that does not raise t would keep
    // the loop below running forever. A single point needs no step.
    if (count >= 2 && !(step > 0)) {
        engine::Log::Error("draw_bezier_curves: step " + std::to_string(step) + " is not above 0");
        return result;
    }
    float t = 0;
    for (;;) {
        result.push_back(bezier_interpolation_func(t, points, count));
        if (count < 2) break;
        // The end is reached only if the steps add up to it: a step of 0.3 samples 0, 0.3, 0.6 and
        // 0.9, then stops at 1.2.
        t += step;
        if (!(t <= 1)) break;
    }
    return result;
}

engine::Vec3 BezierUtils::bezier_interpolation_func(float t, const std::vector<engine::Vec3>& points, int count) {
    if (count < 1 || count > static_cast<int>(points.size())) {
        engine::Log::Error("bezier_interpolation_func: count " + std::to_string(count) + " outside 1.." + std::to_string(points.size()));
        return engine::Vec3{0, 0, 0};
    }
    // Works on a copy, as the blending overwrites its points.
    std::vector<engine::Vec3> current(points.begin(), points.begin() + count);
    while (count > 1) {
        for (int i = 1; i < count; ++i) {
            auto at = static_cast<size_t>(i);
            // Going upwards, current[at] still holds the value of the previous round when it is
            // read, so one array is enough.
            current[at - 1] = (1 - t) * current[at] + t * current[at - 1];
        }
        --count;
    }
    return current[0];
}

std::uint64_t BezierUtils::calc_combination_number(int n, int k) {
    if (n < 0 || k < 0 || k > n) {
        engine::Log::Error("calc_combination_number: k " + std::to_string(k) + " outside 0.." + std::to_string(n));
        return 0;
    }
    std::vector<std::uint64_t> row(static_cast<size_t>(n) + 1, 0);
    row[0] = 1;
    for (int i = 1; i <= n; ++i) {
        row[static_cast<size_t>(i)] = 1;
        // Runs downwards so that each entry adds its left neighbour from the previous row: 1 3 3 1
        // becomes 1 4 6 4 1. Upwards, it would add values already updated.
        for (int j = i - 1; j >= 1; --j) row[static_cast<size_t>(j)] += row[static_cast<size_t>(j) - 1];
    }
    return row[static_cast<size_t>(k)];
}
