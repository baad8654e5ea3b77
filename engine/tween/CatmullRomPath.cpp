/*
 * Measures a curve through points once, then turns a fraction of its length into a place on it.
 * The constructor fills a table of running lengths, straight line by straight line between
 * samples. At searches that table for the wanted distance and hands SegmentAt a segment and a
 * parameter, while FractionAt reads the table directly at a point's own entry. With fewer than two
 * points the table stays empty, so both return before touching it.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec3> pointList, int samples)
    : points(std::move(pointList)), resolution(std::max(1, samples)) {
    if (points.size() < 2) return;
    int segments = static_cast<int>(points.size()) - 1;
    // One entry per sample plus the leading zero: 3 points at resolution 10 give 2 * 10 + 1 = 21
    // entries, with point s at entry s * resolution.
    lengths.reserve(static_cast<size_t>(segments * resolution + 1));
    lengths.push_back(0);
    float total = 0;
    for (int s = 0; s < segments; ++s) {
        Vec3 previous = points[static_cast<size_t>(s)];
        for (int k = 1; k <= resolution; ++k) {
            Vec3 p = k == resolution ? points[static_cast<size_t>(s + 1)] : SegmentAt(s, static_cast<float>(k) / resolution);
            total += glm::length(p - previous);
            lengths.push_back(total);
            previous = p;
        }
    }
}

Vec3 CatmullRomPath::Segment(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

Vec3 CatmullRomPath::SegmentAt(int segment, float t) const {
    // The ends get mirrored control points, so the curve leaves and arrives straight.
    size_t i = static_cast<size_t>(segment);
    Vec3 p1 = points[i], p2 = points[i + 1];
    Vec3 p0 = i > 0 ? points[i - 1] : 2.0f * p1 - p2;
    Vec3 p3 = i + 2 < points.size() ? points[i + 2] : 2.0f * p2 - p1;
    if (t <= 0) return p1;
    if (t >= 1) return p2;
    return Segment(p0, p1, p2, p3, t);
}

Vec3 CatmullRomPath::At(float fraction) const {
    if (points.empty()) return Vec3(0);
    if (points.size() == 1 || fraction <= 0) return points.front();
    if (fraction >= 1) return points.back();
    float total = Length();
    if (total <= 0) return points.back();
    float distance = fraction * total;
    // The sample span holding the distance, then the curve parameter inside it.
    auto it = std::upper_bound(lengths.begin(), lengths.end(), distance);
    // upper_bound finds the first entry beyond the distance, so the one before it opens the span.
    // With lengths 0, 1, 3 and distance 2 that is sample 1, and within becomes 0.5.
    size_t sample = static_cast<size_t>(std::max<std::ptrdiff_t>(0, (it - lengths.begin()) - 1));
    size_t last = lengths.size() - 1;
    if (sample >= last) return points.back();
    float span = lengths[sample + 1] - lengths[sample];
    float within = span > 0 ? (distance - lengths[sample]) / span : 0;
    // At resolution 10, sample 13 with within 0.5 is segment 1 at t = (3 + 0.5) / 10 = 0.35.
    int segment = static_cast<int>(sample) / resolution;
    int step = static_cast<int>(sample) % resolution;
    return SegmentAt(segment, (static_cast<float>(step) + within) / resolution);
}

float CatmullRomPath::FractionAt(int index) const {
    if (points.size() < 2 || index <= 0) return 0;
    if (index >= static_cast<int>(points.size()) - 1) return 1;
    float total = Length();
    // Points that all coincide give a total of 0, which must not be divided by.
    return total > 0 ? lengths[static_cast<size_t>(index * resolution)] / total : 0;
}

} // namespace engine
