/*
 * Builds each shape as positions, normals and triangle indices around the origin. Quad, Disc and
 * Revolve append to whatever the mesh already holds, so a shape can be put together from several
 * pieces. The pieces need not agree on winding: BuildShapeMesh runs OrientOutwards last, which
 * settles each triangle by its vertex normals, so those must point outwards.
 */
#include "engine/render/ShapeMesh.h"

#include <cmath>
#include <utility>
#include <numbers>

namespace engine {
namespace {

// Steps round a full turn. Cap takes a quarter of them from equator to pole, so 24 gives 15
// degrees a step both ways.
constexpr int Segments = 24;
constexpr float Tau = 2 * std::numbers::pi_v<float>;

void Quad(ShapeMesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto base = static_cast<std::uint32_t>(m.Vertices.size());
    for (Vec3 p : {a, b, c, d}) m.Vertices.push_back({p, normal});
    m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

ShapeMesh Box() {
    ShapeMesh m;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), v(0);
            n[axis] = sign;
            // The other two axes follow cyclically, so u x v points along +axis; the faces with
            // sign -1 are wound inwards until OrientOutwards turns them.
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            Vec3 c = n * h;
            Quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return m;
}

ShapeMesh Plane() {
    ShapeMesh m;
    Quad(m, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
    return m;
}

// A surface of revolution around y: a profile of (radius, height, normal) rings.
struct Ring {
    float Radius, Y;
    Vec2 Normal; // (outward, up)
};

void Revolve(ShapeMesh& m, const std::vector<Ring>& rings) {
    auto base = static_cast<std::uint32_t>(m.Vertices.size());
    for (const Ring& r : rings) {
        // Runs to Segments inclusive: the 25th vertex repeats the first one's place, so the last
        // strip can use a + 1 without wrapping.
        for (int s = 0; s <= Segments; ++s) {
            float a = Tau * static_cast<float>(s) / Segments;
            Vec3 dir(std::cos(a), 0, std::sin(a));
            m.Vertices.push_back({dir * r.Radius + Vec3(0, r.Y, 0), glm::normalize(dir * r.Normal.x + Vec3(0, r.Normal.y, 0))});
        }
    }
    const std::uint32_t row = Segments + 1;
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (std::uint32_t s = 0; s < Segments; ++s) {
            std::uint32_t a = base + i * row + s, b = a + row;
            m.Indices.insert(m.Indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
}

// The rim has vertices of its own, not the side's, so the edge stays sharp under the flat normal.
void Disc(ShapeMesh& m, float y, float radius, float facing) {
    auto centre = static_cast<std::uint32_t>(m.Vertices.size());
    m.Vertices.push_back({{0, y, 0}, {0, facing, 0}});
    for (int s = 0; s <= Segments; ++s) {
        float a = Tau * static_cast<float>(s) / Segments;
        m.Vertices.push_back({{std::cos(a) * radius, y, std::sin(a) * radius}, {0, facing, 0}});
    }
    for (std::uint32_t s = 0; s < Segments; ++s) m.Indices.insert(m.Indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Half a sphere of `radius` centred at height `y`, towards `up` (+1) or down (-1).
void Cap(std::vector<Ring>& rings, float radius, float y, float up) {
    const int steps = Segments / 4;
    for (int i = 0; i <= steps; ++i) {
        // Rings go upwards for either cap: the lower starts at its pole (t = 1), the upper at its
        // equator (t = 0), so one Revolve can join them.
        float t = static_cast<float>(up > 0 ? i : steps - i) / steps;
        float phi = t * std::numbers::pi_v<float> / 2;
        float c = std::cos(phi), s = std::sin(phi);
        rings.push_back({c * radius, y + up * s * radius, {c, up * s}});
    }
}

ShapeMesh Sphere() {
    ShapeMesh m;
    std::vector<Ring> rings;
    Cap(rings, 0.5f, 0, -1);
    // Both caps hold the equator at y = 0; dropping one leaves 6 + 7 = 13 rings.
    rings.pop_back();
    Cap(rings, 0.5f, 0, 1);
    Revolve(m, rings);
    return m;
}

ShapeMesh Cylinder() {
    ShapeMesh m;
    Revolve(m, {{0.5f, -1, {1, 0}}, {0.5f, 1, {1, 0}}});
    Disc(m, 1, 0.5f, 1);
    Disc(m, -1, 0.5f, -1);
    return m;
}

ShapeMesh Capsule() {
    ShapeMesh m;
    std::vector<Ring> rings;
    Cap(rings, 0.5f, -0.5f, -1);
    // Both equators stay, at -0.5 and 0.5: the strip between them is the straight wall.
    Cap(rings, 0.5f, 0.5f, 1);
    Revolve(m, rings);
    return m;
}

ShapeMesh Cone() {
    ShapeMesh m;
    // The side's normal leans up by the slope: radius 0.5 over height 1.
    Vec2 n = glm::normalize(Vec2(1, 0.5f));
    // The apex is a whole ring of radius 0, so each direction keeps its own normal there.
    Revolve(m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}});
    Disc(m, -0.5f, 0.5f, -1);
    return m;
}

// Every triangle turns counter-clockwise around its outward normal (right-handed), so that
// back faces can be culled whichever way a shape was built.
void OrientOutwards(ShapeMesh& m) {
    for (size_t i = 0; i + 2 < m.Indices.size(); i += 3) {
        const MeshVertex& a = m.Vertices[m.Indices[i]];
        const MeshVertex& b = m.Vertices[m.Indices[i + 1]];
        const MeshVertex& c = m.Vertices[m.Indices[i + 2]];
        Vec3 face = glm::cross(b.Position - a.Position, c.Position - a.Position);
        // Triangles without area, as at the cone's apex, give 0 and stay as they are.
        if (glm::dot(face, a.Normal + b.Normal + c.Normal) < 0) std::swap(m.Indices[i + 1], m.Indices[i + 2]);
    }
}

ShapeMesh Build(MeshShape shape) {
    switch (shape) {
    case MeshShape::Box: return Box();
    case MeshShape::Sphere: return Sphere();
    case MeshShape::Cylinder: return Cylinder();
    case MeshShape::Capsule: return Capsule();
    case MeshShape::Plane: return Plane();
    case MeshShape::Cone: return Cone();
    }
    // Reached only by a value outside the cases above.
    return Box();
}

} // namespace

ShapeMesh BuildShapeMesh(MeshShape shape) {
    ShapeMesh m = Build(shape);
    OrientOutwards(m);
    return m;
}

} // namespace engine
