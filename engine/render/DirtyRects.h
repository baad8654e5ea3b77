#pragma once
// The places of the picture that change from one frame to the next, as screen rectangles:
// with the camera still, a frame draws again only where something moved, in the picture's
// last frame and in this one (docs/render.md, "Frames that change a little").

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshBatches.h"

namespace engine {

// Pixels from the picture's lower-left corner.
struct ScreenRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(Width) * Height; }
    // Whether the two share a pixel.
    bool Overlaps(const ScreenRect& o) const {
        return !Empty() && !o.Empty() && X < o.X + o.Width && o.X < X + Width && Y < o.Y + o.Height && o.Y < Y + Height;
    }
    bool operator==(const ScreenRect&) const = default;
};

// What `box` covers as `viewProjection` shows it in a width x height picture, grown by `pad`
// pixels and kept inside the picture: the whole picture when a corner lies behind the eye,
// an empty rectangle when the box lies off the picture.
ScreenRect ProjectBox(const WorldBox& box, const Mat4& viewProjection, int width, int height, int pad);

// The pixels of all the rectangles (overlaps counted twice).
long long AreaOf(const std::vector<ScreenRect>& rects);

// Two triangles covering each rectangle of a width x height picture, in clip space (x and
// y from -1 to 1), for a program that draws places: six corners a rectangle, replacing
// what `corners` held.
void RectCorners(const std::vector<ScreenRect>& rects, int width, int height, std::vector<Vec2>& corners);

// What a caster's shadow room (ShadowRoom) covers in the picture: the hull of its box swept
// along the light down to `groundY`, which leaves out the far top corners of the room's box.
// The whole picture under a low or rising light.
ScreenRect ProjectShadowRoom(const WorldBox& caster, Vec3 lightDirection, float groundY, const Mat4& viewProjection,
                             int width, int height, int pad);

// Merges rectangles that overlap or touch into their bounding rectangle until none do, and
// drops empty ones.
void MergeRects(std::vector<ScreenRect>& rects);

// Keeps `rect` inside a width x height picture.
ScreenRect ClampRect(const ScreenRect& rect, int width, int height);

// One drawn piece of a flat layer (a canvas element), by what it draws (a hash of its
// geometry and texture) and where; the layer's pieces in draw order, frame after frame.
struct DrawnPiece {
    std::uint64_t Look = 0;
    ScreenRect Place;
    bool operator==(const DrawnPiece&) const = default;
};

// Where a layer changed from `last` to `now`: the places of the pieces between their common
// first and last runs (a piece that changed, came or went, and all between), in both frames.
std::vector<ScreenRect> ChangedPlaces(const std::vector<DrawnPiece>& last, const std::vector<DrawnPiece>& now);

// A clip matrix that sees only `rect` of what `viewProjection` shows: a Frustum of it culls
// what lies outside the rectangle.
Mat4 RectClip(const ScreenRect& rect, const Mat4& viewProjection, int width, int height);

} // namespace engine
