#pragma once
// The triangle meshes of the simple shapes, made on the CPU once and uploaded by the renderer.
// Sizes: box a unit cube; sphere diameter 1; cylinder and capsule diameter 1 and height 2;
// cone diameter 1 and height 1 (apex up); plane 10 x 10 in x and z, facing +y. All centred on
// the node's origin.

#include <cstdint>
#include <vector>

#include "engine/assets/Model.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

// One vertex format for shapes and models: the shapes are white, tinted by the base colour.
using MeshVertex = ModelVertex;

struct ShapeMesh {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint32_t> Indices; // triangles
};

ShapeMesh BuildShapeMesh(MeshShape shape);

} // namespace engine
