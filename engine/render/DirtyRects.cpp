/*
 * Finds which pixels a world box or its shadow covers, and tidies, compares and converts such
 * rectangles. Both projections gather points and share one routine that bounds them on screen.
 * ChangedPlaces compares two frames' pieces, MergeRects joins the rectangles that meet, and
 * RectCorners and RectClip carry rectangles back to clip space. The functions keep no state
 * between calls.
 */
#include "engine/render/DirtyRects.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Each bit of `corner` picks the high side of one axis: 5 is binary 101, so high x, low y, high z.
Vec3 Corner(const WorldBox& box, int corner) {
    return {(corner & 1) ? box.High.x : box.Low.x, (corner & 2) ? box.High.y : box.Low.y,
            (corner & 4) ? box.High.z : box.Low.z};
}

ScreenRect ProjectPoints(const Vec3* points, int count, const Mat4& viewProjection, int width, int height, int pad) {
    float lowX = 1e30f, lowY = 1e30f, highX = -1e30f, highY = -1e30f;
    for (int i = 0; i < count; ++i) {
        const Vec4 clip = viewProjection * Vec4(points[i], 1);
        // Dividing by a w near zero or below would throw the point far off or mirror it, so no
        // bound can be trusted and the whole picture is returned.
        if (clip.w <= 1e-5f) return {0, 0, width, height};
        // Clip range -1..1 becomes 0..width: 0.5 in a picture 800 wide gives 0.75 * 800 = 600.
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * static_cast<float>(width);
        const float y = (clip.y / clip.w * 0.5f + 0.5f) * static_cast<float>(height);
        lowX = std::min(lowX, x), highX = std::max(highX, x);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    // Far outside the picture the floats may not fit an int: clamp first.
    const auto clampTo = [](float v, int most) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))); };
    // Edges round outwards before padding, so partly covered pixels count: 10.3 to 20.2 with a pad
    // of 2 becomes 8 to 23.
    const int x0 = clampTo(std::floor(lowX) - static_cast<float>(pad), width);
    const int x1 = clampTo(std::ceil(highX) + static_cast<float>(pad), width);
    const int y0 = clampTo(std::floor(lowY) - static_cast<float>(pad), height);
    const int y1 = clampTo(std::ceil(highY) + static_cast<float>(pad), height);
    // Points wholly to one side clamp to the same border, which leaves no width or height.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace

ScreenRect ProjectBox(const WorldBox& box, const Mat4& viewProjection, int width, int height, int pad) {
    if (box.Empty() || width <= 0 || height <= 0) return {};
    Vec3 corners[8];
    for (int corner = 0; corner < 8; ++corner) corners[corner] = Corner(box, corner);
    return ProjectPoints(corners, 8, viewProjection, width, height, pad);
}

ScreenRect ProjectShadowRoom(const WorldBox& caster, Vec3 lightDirection, float groundY, const Mat4& viewProjection,
                             int width, int height, int pad) {
    if (caster.Empty() || width <= 0 || height <= 0) return {};
    // The division below needs a light that points down: as y nears zero, the ground points run
    // off to infinity.
    if (lightDirection.y > LowestShadowLight) return {0, 0, width, height};
    // The swept box above the ground is the hull of its corners and of the points where each
    // corner's line along the light meets the ground.
    Vec3 points[16];
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 at = Corner(caster, corner);
        points[corner] = at;
        // A corner 3 above the ground under light (0.6, -0.8, 0) travels 3 / 0.8 = 3.75, which
        // shifts x by 2.25 and lands on the ground. One at or below the ground stays put instead
        // of moving back up the light.
        points[8 + corner] = at + lightDirection * (std::max(at.y - groundY, 0.0f) / -lightDirection.y);
    }
    return ProjectPoints(points, 16, viewProjection, width, height, pad);
}

long long AreaOf(const std::vector<ScreenRect>& rects) {
    long long area = 0;
    for (const ScreenRect& r : rects) area += r.Area();
    return area;
}

void RectCorners(const std::vector<ScreenRect>& rects, int width, int height, std::vector<Vec2>& corners) {
    corners.clear();
    for (const ScreenRect& r : rects) {
        // For a picture 800 wide, X 200 and Width 400 give -0.5 to 0.5. The size must not be zero.
        const float x0 = 2.0f * r.X / width - 1, x1 = 2.0f * (r.X + r.Width) / width - 1;
        const float y0 = 2.0f * r.Y / height - 1, y1 = 2.0f * (r.Y + r.Height) / height - 1;
        corners.insert(corners.end(), {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}});
    }
}

void MergeRects(std::vector<ScreenRect>& rects) {
    // Empty rectangles go first, or their positions would stretch the bounds they merge into.
    std::erase_if(rects, [](const ScreenRect& r) { return r.Empty(); });
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t a = 0; a < rects.size() && !merged; ++a) {
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const ScreenRect& p = rects[a];
                const ScreenRect& q = rects[b];
                // Strict comparisons let neighbours merge: one ending at 10 meets one starting at
                // 10.
                if (p.X > q.X + q.Width || q.X > p.X + p.Width || p.Y > q.Y + q.Height || q.Y > p.Y + p.Height) continue;
                // `p` refers to rects[a] itself, so all four edges are worked out before it is
                // overwritten.
                const int x0 = std::min(p.X, q.X), y0 = std::min(p.Y, q.Y);
                const int x1 = std::max(p.X + p.Width, q.X + q.Width), y1 = std::max(p.Y + p.Height, q.Y + q.Height);
                rects[a] = {x0, y0, x1 - x0, y1 - y0};
                rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
                // The grown rectangle may now reach ones already passed, so the scan starts over.
                // Each merge removes one rectangle, so this ends.
                merged = true;
                break;
            }
        }
    }
}

// Clamps edges, not sizes: X -5 with Width 20 becomes 0 to 15. A rectangle wholly outside ends up
// empty.
ScreenRect ClampRect(const ScreenRect& rect, int width, int height) {
    const int x0 = std::clamp(rect.X, 0, width), y0 = std::clamp(rect.Y, 0, height);
    const int x1 = std::clamp(rect.X + rect.Width, 0, width), y1 = std::clamp(rect.Y + rect.Height, 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<ScreenRect> ChangedPlaces(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& now) {
    size_t first = 0;
    while (first < last.size() && first < now.size() && last[first] == now[first]) ++first;
    // The tail may not reach into the common start, or repeated pieces would count twice: from [A,
    // A] to [A], `first` is 1 and `tail` stays 0, so the second A's place is reported.
    size_t tail = 0;
    while (tail < last.size() - first && tail < now.size() - first &&
           last[last.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    std::vector<ScreenRect> places;
    for (size_t i = first; i + tail < last.size(); ++i) places.push_back(last[i].Place);
    for (size_t i = first; i + tail < now.size(); ++i) places.push_back(now[i].Place);
    return places;
}

Mat4 RectClip(const ScreenRect& rect, const Mat4& viewProjection, int width, int height) {
    if (rect.Empty() || width <= 0 || height <= 0) return viewProjection;
    const float x0 = 2.0f * static_cast<float>(rect.X) / static_cast<float>(width) - 1;
    const float x1 = 2.0f * static_cast<float>(rect.X + rect.Width) / static_cast<float>(width) - 1;
    const float y0 = 2.0f * static_cast<float>(rect.Y) / static_cast<float>(height) - 1;
    const float y1 = 2.0f * static_cast<float>(rect.Y + rect.Height) / static_cast<float>(height) - 1;
    // x' = (2x - (x0 + x1) w) / (x1 - x0): the rectangle's range becomes -w..w.
    Mat4 narrow(1);
    // For the right half of the picture x0 is 0 and x1 is 1, so the scale is 2 and the shift -1: x
    // 0 goes to -1 and x 1 stays at 1. The shift sits in column 3 so that it is multiplied by w
    // and survives the perspective divide.
    narrow[0][0] = 2 / (x1 - x0);
    narrow[3][0] = -(x0 + x1) / (x1 - x0);
    narrow[1][1] = 2 / (y1 - y0);
    narrow[3][1] = -(y0 + y1) / (y1 - y0);
    return narrow * viewProjection;
}

} // namespace engine
