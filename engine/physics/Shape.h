#pragma once
// Collider shapes placed in the world, and the exact tests between them and rays.
// A box is a centre and three half-edge vectors (the node's rotation and scale applied), so a
// rotated, scaled or even sheared box is the same parallelepiped for every test.

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"

namespace engine {

struct Aabb {
    Vec3 Min{0, 0, 0};
    Vec3 Max{0, 0, 0};

    // Touching faces do not count: overlaps are strict everywhere in physics.
    bool Overlaps(const Aabb& other) const {
        return Min.x < other.Max.x && other.Min.x < Max.x && Min.y < other.Max.y && other.Min.y < Max.y &&
               Min.z < other.Max.z && other.Min.z < Max.z;
    }
};

struct WorldShape {
    enum class Kind { Box, Sphere };
    Kind ShapeKind = Kind::Box;
    Vec3 Center{0, 0, 0};
    glm::mat3 Axes{1.0f};        // box: half-edge vectors as columns
    glm::mat3 InverseAxes{1.0f}; // box: world offsets to the unit cube's coordinates
    bool Invertible = true;      // a box squashed flat has no inverse and no ray hits
    float Radius = 0;            // sphere

    Aabb Bounds() const;
};

WorldShape MakeBox(const Mat4& localToWorld, Vec3 center, Vec3 size);
// The radius scales with the largest axis of the node's scale.
WorldShape MakeSphere(const Mat4& localToWorld, Vec3 center, float radius);

// Strict overlap: shapes that only touch do not overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

// A ray with a unit direction. A hit within [0, maxDistance] fills distance and normal; an
// origin inside the shape hits at distance 0 with the normal facing back along the ray.
bool RayHitsShape(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal);

} // namespace engine
