#pragma once
// An axis-aligned rectangle: the lower-left corner and the size, y up.

#include "engine/core/Math.h"

namespace engine {

struct Rectangle {
    float X = 0, Y = 0, Width = 0, Height = 0;

    static Rectangle FromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vec2 Min() const { return {X, Y}; }
    Vec2 Max() const { return {X + Width, Y + Height}; }
    Vec2 Size() const { return {Width, Height}; }
    Vec2 Center() const { return {X + Width * 0.5f, Y + Height * 0.5f}; }
    // Edges included, so neighbours that share an edge both answer.
    bool Contains(Vec2 p) const { return p.x >= X && p.x <= X + Width && p.y >= Y && p.y <= Y + Height; }

    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

} // namespace engine
