#pragma once
// A Catmull-Rom curve through a list of points, walked at constant speed: each segment is
// sampled `resolution` times to measure its length, and a fraction of the whole length maps
// back to a place on the curve. The curve passes through every point.

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    CatmullRomPath(std::vector<Vec3> points, int resolution);

    // The place at `fraction` of the length; 0 is the first point and 1 the last, exactly.
    Vec3 At(float fraction) const;
    float Length() const { return lengths.empty() ? 0.0f : lengths.back(); }
    // The fraction of the length at which the curve reaches point `index`.
    float FractionAt(int index) const;
    const std::vector<Vec3>& Points() const { return points; }

    // One uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1).
    static Vec3 Segment(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t);

private:
    Vec3 SegmentAt(int segment, float t) const;

    std::vector<Vec3> points;
    int resolution = 1;
    std::vector<float> lengths; // arc length at each sample, resolution samples a segment
};

} // namespace engine
