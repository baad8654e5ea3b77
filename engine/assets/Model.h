#pragma once
// A triangle model read from a glTF 2.0 binary file (.glb): positions, normals and a colour per
// vertex (the vertex colours when the file has them, times the primitive's material base
// colour), in the node's own units. Every mesh of the file's default scene is baked into one
// list with its node transforms applied, so an artist can export any hierarchy.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/Resource.h"
#include "engine/core/Math.h"

namespace engine {

struct ModelVertex {
    Vec3 Position;
    Vec3 Normal;
    Vec4 Colour{1, 1, 1, 1};
};

class Model : public Resource {
public:
    std::vector<ModelVertex> Vertices;
    std::vector<std::uint32_t> Indices; // triangles
    Vec3 BoundsLow{0}, BoundsHigh{0};   // of the vertices

    int Triangles() const { return static_cast<int>(Indices.size() / 3); }
};

// None after one log line naming `file` (and what is wrong) when the bytes are not a glTF
// binary with at least one triangle.
std::shared_ptr<Model> LoadModelGlb(std::string_view bytes, std::string_view file);

} // namespace engine
