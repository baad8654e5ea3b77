#pragma once
// Which part of an image's rectangle a fill shows. Coordinates are fractions of the rectangle:
// (0,0) its lower-left corner, (1,1) its upper-right.
//
// Horizontal and vertical fills grow from one edge. Radial fills sweep an angle around a
// centre: a corner (90), the middle of an edge (180) or the centre (360); the covered part is
// every point whose direction from the centre lies within amount * sweep of the start ray.

#include <vector>

#include "engine/content/FieldCodec.h"
#include "engine/core/Math.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

template <>
struct EnumNames<FillMethod> {
    static constexpr const char* Names[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
};

// Origins, by method: Horizontal 0 left, 1 right. Vertical 0 bottom, 1 top.
// Radial90 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right corner.
// Radial180 0 bottom, 1 left, 2 top, 3 right edge. Radial360 start ray towards 0 bottom,
// 1 right, 2 top, 3 left. Clockwise as seen on screen (y up).
struct Fill {
    FillMethod Method = FillMethod::Horizontal;
    int Origin = 0;
    bool Clockwise = true;
    float Amount = 1;

    bool Covers(Vec2 point) const;
    // The covered region as a polygon fanned around its first vertex (empty when nothing is
    // covered). Triangles (v0, vi, vi+1) draw it.
    std::vector<Vec2> Polygon() const;
    // The covered fraction of the rectangle's area.
    float CoveredArea() const;
};

} // namespace engine
