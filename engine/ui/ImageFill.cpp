/*
 * Decides which part of the unit square a fill covers, as a point test and as a polygon. Both take
 * the centre, start angle and direction of a radial fill from the same sweep, so what is tested
 * and what is drawn agree to within small tolerances. The covered area is then measured from the
 * polygon.
 */
#include "engine/ui/ImageFill.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float eps = 1e-5f;

struct Sweep {
    Vec2 Center;
    float Start;     // degrees, counter-clockwise from +x
    float Total;     // degrees
    float Direction; // -1 clockwise, +1 counter-clockwise
};

Sweep RadialSweep(const Fill& f) {
    // The double remainder wraps negative origins too: -1 becomes 3, a valid index into the tables
    // below.
    int o = ((f.Origin % 4) + 4) % 4;
    float dir = f.Clockwise ? -1.0f : 1.0f;
    switch (f.Method) {
    case FillMethod::Radial90: {
        static const Vec2 corners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Clockwise the sweep starts along the edge that turns into the other edge clockwise.
        float cw = 90.0f - 90.0f * static_cast<float>(o);
        // From the lower-left corner, clockwise starts at 90 degrees and ends at 0, while
        // counter-clockwise starts at 0 and ends at 90: the same quarter, entered from the other
        // edge.
        return {corners[o], f.Clockwise ? cw : cw - 90.0f, 90, dir};
    }
    case FillMethod::Radial180: {
        static const Vec2 edges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        float cw = 180.0f - 90.0f * static_cast<float>(o);
        // From the bottom edge, clockwise runs from 180 over 90 to 0; the other direction starts
        // at 0 and runs back.
        return {edges[o], f.Clockwise ? cw : cw - 180.0f, 180, dir};
    }
    default: {
        static const float towards[] = {270, 0, 90, 180};
        return {{0.5f, 0.5f}, towards[o], 360, dir};
    }
    }
}

bool IsRadial(FillMethod m) { return m == FillMethod::Radial90 || m == FillMethod::Radial180 || m == FillMethod::Radial360; }

// Degrees from the start ray to a direction, measured in the sweep's direction, in [0, 360).
float SweepOffset(const Sweep& s, float angle) {
    // For a clockwise sweep starting at 90, a direction of 0 is 90 degrees along, and one of 180
    // gives -90, which wraps to 270.
    float d = (angle - s.Start) * s.Direction;
    d = std::fmod(d, 360.0f);
    if (d < 0) d += 360.0f;
    return d;
}

// Where a ray from a point inside the unit square leaves it.
Vec2 Exit(Vec2 from, float degrees) {
    float r = degrees * pi / 180.0f;
    Vec2 d{std::cos(r), std::sin(r)};
    float t = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        // A ray almost parallel to an axis never reaches that axis's bounds, and dividing by its
        // tiny component would blow up.
        if (std::abs(d[axis]) < 1e-7f) continue;
        float bound = d[axis] > 0 ? 1.0f : 0.0f;
        float ta = (bound - from[axis]) / d[axis];
        // The start often lies on an edge, at distance zero from it; that is not an exit. From
        // (0.5, 0) at 45 degrees, the right edge is nearer than the top, so the exit is (1, 0.5).
        if (ta > eps) t = std::min(t, ta);
    }
    if (!std::isfinite(t)) return from;
    Vec2 p = from + d * t;
    return glm::clamp(p, Vec2(0, 0), Vec2(1, 1));
}

} // namespace

bool Fill::Covers(Vec2 p) const {
    if (p.x < 0 || p.y < 0 || p.x > 1 || p.y > 1) return false;
    float amount = std::clamp(Amount, 0.0f, 1.0f);
    if (amount <= 0) return false;
    if (amount >= 1) return true;
    switch (Method) {
    // Linear fills do not wrap the origin: any value other than 1 acts as 0.
    case FillMethod::Horizontal: return Origin == 1 ? p.x >= 1 - amount : p.x <= amount;
    case FillMethod::Vertical: return Origin == 1 ? p.y >= 1 - amount : p.y <= amount;
    default: break;
    }
    Sweep s = RadialSweep(*this);
    Vec2 d = p - s.Center;
    // The centre has no direction to measure, so it counts as covered.
    if (glm::length(d) < eps) return true;
    float angle = std::atan2(d.y, d.x) * 180.0f / pi;
    float offset = SweepOffset(s, angle);
    // The start ray itself sits at 0, or just under 360 through rounding.
    if (offset > 360.0f - 1e-3f) offset = 0;
    return offset <= amount * s.Total + 1e-3f;
}

std::vector<Vec2> Fill::Polygon() const {
    float amount = std::clamp(Amount, 0.0f, 1.0f);
    if (amount <= 0) return {};
    // A full radial fill must take this path as well: at 360 degrees the start and end rays leave
    // the square at the same point.
    if (!IsRadial(Method) || amount >= 1) {
        Vec2 min{0, 0}, max{1, 1};
        if (amount < 1) {
            int axis = Method == FillMethod::Vertical ? 1 : 0;
            if (Origin == 1) min[axis] = 1 - amount;
            else max[axis] = amount;
        }
        return {min, {max.x, min.y}, max, {min.x, max.y}};
    }
    Sweep s = RadialSweep(*this);
    float end = amount * s.Total;
    // The boundary points in sweep order: the start ray's exit, the corners passed, the end
    // ray's exit.
    std::vector<std::pair<float, Vec2>> rim;
    rim.push_back({0.0f, Exit(s.Center, s.Start)});
    static const Vec2 corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners) {
        Vec2 d = c - s.Center;
        // A centre that is itself a corner is already the polygon's first vertex.
        if (glm::length(d) < eps) continue;
        float offset = SweepOffset(s, std::atan2(d.y, d.x) * 180.0f / pi);
        // Corners lying on the start or end ray are left out, because the exits of those rays
        // already supply them.
        if (offset > eps && offset < end - eps) rim.push_back({offset, c});
    }
    // Radial90 from the lower-left, clockwise at amount 0.5, ends at 45 degrees and gives the
    // triangle (0,0), (0,1), (1,1).
    rim.push_back({end, Exit(s.Center, s.Start + s.Direction * end)});
    std::sort(rim.begin(), rim.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec2> polygon{s.Center};
    for (const auto& [offset, point] : rim) {
        if (glm::length(point - polygon.back()) > eps) polygon.push_back(point);
    }
    return polygon;
}

float Fill::CoveredArea() const {
    std::vector<Vec2> p = Polygon();
    float twice = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& a = p[i];
        const Vec2& b = p[(i + 1) % p.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    // Clockwise polygons sum to a negative value, hence the absolute value; that triangle sums to
    // -1 and gives 0.5. An empty polygon gives 0.
    return std::abs(twice) * 0.5f;
}

} // namespace engine
