/*
 * Tests the collision geometry on bare shapes, with no world, nodes or components. Small helpers
 * turn a position, rotation and scale into a matrix and build a box or sphere from it. Tables of
 * named cases then go through the overlap test and the ray test, and a last test checks the bounds
 * that enclose a shape.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/physics/Shape.h"

using namespace engine;

namespace {

// Builds translation times rotation times scale. Scaling the rotation's columns stretches the
// shape along its own axes before it is turned, and the last column then receives the position.
Mat4 Place(Vec3 position, Vec3 eulerDegrees = Vec3(0), Vec3 scale = Vec3(1)) {
    Mat4 m = glm::mat4_cast(FromEuler(eulerDegrees));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(position, 1);
    return m;
}

// Size and scale both stretch the box, so a size of 2 and a scale of 2 give a length of 4. The
// local centre stays at zero, leaving the position as the box's middle.
WorldShape Box(Vec3 position, Vec3 euler = Vec3(0), Vec3 size = Vec3(1), Vec3 scale = Vec3(1)) {
    return MakeBox(Place(position, euler, scale), Vec3(0), size);
}

WorldShape Sphere(Vec3 position, float radius, Vec3 scale = Vec3(1)) {
    return MakeSphere(Place(position, Vec3(0), scale), Vec3(0), radius);
}

TEST(Shape, Overlaps) {
    struct Case {
        const char* Name;
        WorldShape A;
        WorldShape B;
        bool Overlap;
    };
    // Touching does not count as overlap, so two unit boxes 1 apart are separate. A unit box
    // turned by 45 degrees reaches 0.707, and 0.707 + 0.5 = 1.207 explains the hit at 1.15. For
    // the crossed ridges the limit is 2 x 0.707 = 1.414, which lies between 1.3 and 1.6. At the
    // box corner, offsets of 0.35 per axis are 0.606 away and miss a radius of 0.5, while 0.25 per
    // axis is 0.433 and hits.
    const Case cases[] = {
        {"boxes apart", Box({0, 0, 0}), Box({1.5f, 0, 0}), false},
        {"boxes overlapping", Box({0, 0, 0}), Box({0.9f, 0, 0}), true},
        {"boxes touching faces do not overlap", Box({0, 0, 0}), Box({1, 0, 0}), false},
        // Bounds overlap, the shapes do not: only a face axis of the turned box separates them.
        {"turned box beside a corner", Box({0, 0, 0}, {0, 45, 0}), Box({1.2f, 0, 1.2f}), false},
        {"turned box reaching a face", Box({0, 0, 0}, {0, 45, 0}), Box({1.15f, 0, 0}), true},
        // Two ridges crossing at right angles: only the axis across both edges separates them.
        {"edge against edge, apart", Box({0, 0, 0}, {0, 0, 45}), Box({0, 1.6f, 0}, {45, 0, 0}), false},
        {"edge against edge, crossing", Box({0, 0, 0}, {0, 0, 45}), Box({0, 1.3f, 0}, {45, 0, 0}), true},
        {"scaled box reaches further", Box({0, 0, 0}, {0, 0, 0}, Vec3(1), {3, 1, 1}), Box({1.9f, 0, 0}), true},
        {"box size and scale multiply", Box({0, 0, 0}, {0, 0, 0}, {2, 1, 1}, {2, 1, 1}), Box({2.4f, 0, 0}), true},
        {"spheres overlapping", Sphere({0, 0, 0}, 0.5f), Sphere({0.9f, 0, 0}, 0.5f), true},
        {"spheres touching", Sphere({0, 0, 0}, 0.5f), Sphere({1, 0, 0}, 0.5f), false},
        {"sphere scaled by its largest axis", Sphere({0, 0, 0}, 0.5f, {1, 3, 1}), Sphere({1.9f, 0, 0}, 0.5f), true},
        {"sphere near a box face", Box({0, 0, 0}), Sphere({0.9f, 0, 0}, 0.5f), true},
        // Inside the bounds' corner but outside the rounded reach of the sphere.
        {"sphere off a box corner", Box({0, 0, 0}), Sphere({0.85f, 0.85f, 0.85f}, 0.5f), false},
        {"sphere at a box corner", Box({0, 0, 0}), Sphere({0.75f, 0.75f, 0.75f}, 0.5f), true},
        {"sphere against a turned box", Box({0, 0, 0}, {0, 45, 0}), Sphere({1.1f, 0, 0}, 0.45f), true},
        {"sphere inside a big box", Box({0, 0, 0}, {0, 0, 0}, {10, 10, 10}), Sphere({1, 1, 1}, 0.1f), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapesOverlap(c.A, c.B), c.Overlap) << c.Name;
        // The answer must not depend on argument order, which matters most for the pairs of a box
        // and a sphere.
        EXPECT_EQ(ShapesOverlap(c.B, c.A), c.Overlap) << c.Name << " (swapped)";
    }
}

TEST(Shape, Rays) {
    struct Case {
        const char* Name;
        WorldShape Shape;
        Vec3 Origin;
        Vec3 Direction;
        float MaxDistance;
        bool Hit;
        float Distance;
        Vec3 Normal;
    };
    const float diagonal = std::sqrt(2.0f) / 2; // half diagonal of a unit square
    // Reach is inclusive: a face at exactly 4.5 is hit with a maximum of 4.5. For the turned box
    // the nearest edge is at 5 - 0.707, and starting 0.1 to the side meets the slanted face 0.1
    // later, at 4.393. For the box rolled by 30 degrees the slanted top lies 0.5 / cos 30 = 0.577
    // above the centre, giving 4.423. Misses carry placeholder distances and normals that are not
    // compared.
    const Case cases[] = {
        {"box face", Box({5, 0, 0}), {0, 0, 0}, {1, 0, 0}, 10, true, 4.5f, {-1, 0, 0}},
        {"box beyond reach", Box({5, 0, 0}), {0, 0, 0}, {1, 0, 0}, 4.4f, false, 0, {}},
        {"box exactly at reach", Box({5, 0, 0}), {0, 0, 0}, {1, 0, 0}, 4.5f, true, 4.5f, {-1, 0, 0}},
        {"box behind the ray", Box({-5, 0, 0}), {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
        {"box missed sideways", Box({5, 0.6f, 0}), {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
        {"origin inside a box", Box({0, 0, 0}), {0.2f, 0, 0}, {0, 0, 1}, 10, true, 0, {0, 0, -1}},
        {"turned box, slanted face", Box({5, 0, 0}, {0, 45, 0}), {0, 0, 0.1f}, {1, 0, 0}, 10, true,
         5 - diagonal + 0.1f, glm::normalize(Vec3(-1, 0, 1))},
        {"rolled box from above", Box({0, -5, 0}, {0, 0, 30}), {0, 0, 0}, {0, -1, 0}, 10, true,
         5 - 0.5f / std::cos(glm::radians(30.0f)), FromEuler({0, 0, 30}) * Up},
        {"scaled box", Box({5, 0, 0}, {0, 0, 0}, Vec3(1), {4, 1, 1}), {0, 0, 0}, {1, 0, 0}, 10, true, 3, {-1, 0, 0}},
        {"scaled box, long face", Box({0, 0, 5}, {0, 0, 0}, Vec3(1), {4, 1, 1}), {1.8f, 0, 0}, {0, 0, 1}, 10, true,
         4.5f, {0, 0, -1}},
        {"sphere", Sphere({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, 10, true, 4, {0, 0, -1}},
        {"sphere scaled", Sphere({0, 0, 5}, 1, {2, 1, 1}), {0, 0, 0}, {0, 0, 1}, 10, true, 3, {0, 0, -1}},
        {"sphere missed", Sphere({0, 1.1f, 5}, 1), {0, 0, 0}, {0, 0, 1}, 10, false, 0, {}},
        {"origin inside a sphere", Sphere({0, 0, 0}, 1), {0.5f, 0, 0}, {1, 0, 0}, 10, true, 0, {-1, 0, 0}},
        {"flat box is never hit", Box({5, 0, 0}, {0, 0, 0}, {0, 1, 1}), {0, 0, 0}, {1, 0, 0}, 10, false, 0, {}},
    };
    for (const Case& c : cases) {
        float distance = -1;
        Vec3 normal(0);
        bool hit = RayHitsShape(c.Shape, c.Origin, c.Direction, c.MaxDistance, distance, normal);
        EXPECT_EQ(hit, c.Hit) << c.Name;
        // A disagreement has already been reported above; distance and normal mean something only
        // when both sides say hit.
        if (!hit || !c.Hit) continue;
        EXPECT_NEAR(distance, c.Distance, 1e-4f) << c.Name;
        if (c.Normal != Vec3(0)) {
            EXPECT_NEAR(glm::length(normal - c.Normal), 0, 1e-4f) << c.Name;
        }
        // Checked apart from the direction, since scaled shapes could easily yield a normal that
        // is not of unit length.
        EXPECT_NEAR(glm::length(normal), 1, 1e-4f) << c.Name;
    }
}

TEST(Shape, BoundsFollowRotationAndScale) {
    // Half sizes of 1 in x and z, turned by 45 degrees about y, reach the square root of 2 along
    // x. The height is untouched by that turn and stays at 0.5.
    Aabb b = Box({1, 2, 3}, {0, 45, 0}, {2, 1, 2}).Bounds();
    EXPECT_NEAR(b.Max.x - 1, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.Max.y - 2, 0.5f, 1e-5f);
    Aabb s = Sphere({0, 0, 0}, 0.5f, {1, 1, 4}).Bounds();
    // A sphere stays round under uneven scale and takes the largest factor: 0.5 x 4 = 2 even along
    // x, where the scale is 1.
    EXPECT_NEAR(s.Max.x, 2, 1e-5f);
}

} // namespace
