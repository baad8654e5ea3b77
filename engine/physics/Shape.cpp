#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

Vec3 AbsSum(const glm::mat3& axes) {
    return glm::abs(axes[0]) + glm::abs(axes[1]) + glm::abs(axes[2]);
}

// How far a box reaches along an axis (the axis need not be unit length).
float Reach(const glm::mat3& axes, Vec3 axis) {
    return std::abs(glm::dot(axes[0], axis)) + std::abs(glm::dot(axes[1], axis)) + std::abs(glm::dot(axes[2], axis));
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes of two parallelepipeds: the face normals of each and the cross products
    // of their edge directions.
    Vec3 offset = b.Center - a.Center;
    auto separates = [&](Vec3 axis) {
        float length2 = glm::dot(axis, axis);
        if (length2 < 1e-20f) return false; // parallel edges: covered by the face axes
        return std::abs(glm::dot(offset, axis)) >= Reach(a.Axes, axis) + Reach(b.Axes, axis);
    };
    for (const WorldShape* s : {&a, &b}) {
        for (int i = 0; i < 3; ++i) {
            if (separates(glm::cross(s->Axes[(i + 1) % 3], s->Axes[(i + 2) % 3]))) return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Vec3 axis = glm::cross(a.Axes[i], b.Axes[j]);
            // Scale-free threshold: nearly parallel edges give a tiny cross product.
            float scale = glm::dot(a.Axes[i], a.Axes[i]) * glm::dot(b.Axes[j], b.Axes[j]);
            if (glm::dot(axis, axis) <= 1e-10f * scale) continue;
            if (separates(axis)) return false;
        }
    }
    return true;
}

// The closest point of the box to `point`, along the box's own (orthogonal) edges. Exact for
// rotated and scaled boxes; for a box sheared by a non-uniformly scaled parent it is near.
Vec3 ClosestOnBox(const WorldShape& box, Vec3 point) {
    Vec3 d = point - box.Center;
    Vec3 closest = box.Center;
    for (int i = 0; i < 3; ++i) {
        float extent = glm::length(box.Axes[i]);
        if (extent <= 0) continue;
        Vec3 unit = box.Axes[i] / extent;
        closest += std::clamp(glm::dot(d, unit), -extent, extent) * unit;
    }
    return closest;
}

bool BoxSphereOverlap(const WorldShape& box, const WorldShape& sphere) {
    Vec3 d = sphere.Center - ClosestOnBox(box, sphere.Center);
    return glm::dot(d, d) < sphere.Radius * sphere.Radius;
}

bool RayBox(const WorldShape& box, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) {
    if (!box.Invertible) return false;
    // In the unit cube's coordinates the ray parameter is unchanged, so t stays in world units.
    Vec3 o = box.InverseAxes * (origin - box.Center);
    Vec3 d = box.InverseAxes * direction;
    if (std::abs(o.x) <= 1 && std::abs(o.y) <= 1 && std::abs(o.z) <= 1) {
        distance = 0;
        normal = -direction;
        return true;
    }
    float tEnter = 0;
    float tExit = maxDistance;
    int enterAxis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > 1) return false;
            continue;
        }
        float t1 = (-1 - o[i]) / d[i];
        float t2 = (1 - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterAxis = i;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    if (enterAxis < 0) return false;
    Vec3 local(0);
    local[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
    // Face normals go through the inverse transpose so that they stay normal under scale.
    normal = glm::normalize(glm::transpose(box.InverseAxes) * local);
    distance = tEnter;
    return true;
}

bool RaySphere(const WorldShape& sphere, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) {
    Vec3 m = origin - sphere.Center;
    float c = glm::dot(m, m) - sphere.Radius * sphere.Radius;
    if (c <= 0) {
        distance = 0;
        normal = -direction;
        return true;
    }
    float b = glm::dot(m, direction);
    if (b > 0) return false; // outside and pointing away
    float discriminant = b * b - c;
    if (discriminant < 0) return false;
    float t = -b - std::sqrt(discriminant);
    if (t > maxDistance) return false;
    distance = std::max(t, 0.0f);
    normal = glm::normalize(origin + direction * distance - sphere.Center);
    return true;
}

} // namespace

Aabb WorldShape::Bounds() const {
    Vec3 half = ShapeKind == Kind::Box ? AbsSum(Axes) : Vec3(Radius);
    return {Center - half, Center + half};
}

WorldShape MakeBox(const Mat4& m, Vec3 center, Vec3 size) {
    WorldShape s;
    s.ShapeKind = WorldShape::Kind::Box;
    s.Center = Vec3(m * Vec4(center, 1));
    Vec3 half = glm::abs(size) * 0.5f;
    glm::mat3 basis(m);
    s.Axes = glm::mat3(basis[0] * half.x, basis[1] * half.y, basis[2] * half.z);
    float det = glm::determinant(s.Axes);
    s.Invertible = std::isfinite(det) && std::abs(det) > 1e-18f;
    if (s.Invertible) s.InverseAxes = glm::inverse(s.Axes);
    return s;
}

WorldShape MakeSphere(const Mat4& m, Vec3 center, float radius) {
    WorldShape s;
    s.ShapeKind = WorldShape::Kind::Sphere;
    s.Center = Vec3(m * Vec4(center, 1));
    float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
    s.Radius = std::abs(radius) * scale;
    return s;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.ShapeKind == K::Sphere && b.ShapeKind == K::Sphere) {
        Vec3 d = a.Center - b.Center;
        float r = a.Radius + b.Radius;
        return glm::dot(d, d) < r * r;
    }
    if (a.ShapeKind == K::Box && b.ShapeKind == K::Box) return BoxesOverlap(a, b);
    return a.ShapeKind == K::Box ? BoxSphereOverlap(a, b) : BoxSphereOverlap(b, a);
}

bool RayHitsShape(const WorldShape& shape, Vec3 origin, Vec3 direction, float maxDistance, float& distance, Vec3& normal) {
    if (shape.ShapeKind == WorldShape::Kind::Box) return RayBox(shape, origin, direction, maxDistance, distance, normal);
    return RaySphere(shape, origin, direction, maxDistance, distance, normal);
}

} // namespace engine
