#pragma once
// What a node looks like: a model file (glTF binary, drawn in its own colours times the base
// colour) or, when no model is named, one simple shape in the base colour. The renderer reads
// it; nothing else.

#include <string>

#include "engine/content/FieldCodec.h"
#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class MeshShape { Box, Sphere, Cylinder, Capsule, Plane, Cone };

template <>
struct EnumNames<MeshShape> {
    static constexpr const char* Names[] = {"Box", "Sphere", "Cylinder", "Capsule", "Plane", "Cone"};
};

class MeshRenderer : public Component, public ColorTarget {
public:
    ENGINE_COMPONENT(MeshRenderer)
    bool WantsUpdate() const override { return false; }
    void SetAnimatedColor(Color value) override { BaseColor = value; }

    MeshShape Shape = MeshShape::Box;
    // A resource path such as "Models/Bus" (content/Models/Bus.glb); empty for the shape.
    std::string ModelPath;
    Color BaseColor;
    bool CastShadows = true;

    static void RegisterType();
};

// The scene's sun: a directional light along the node's forward axis, plus an ambient term.
class Light : public Component {
public:
    ENGINE_COMPONENT(Light)
    bool WantsUpdate() const override { return false; }

    Color LightColor;
    float Intensity = 1;
    Color Ambient{0.35f, 0.38f, 0.45f, 1};
    bool Shadows = true;

    static void RegisterType();
};

void RegisterRenderTypes();

} // namespace engine
