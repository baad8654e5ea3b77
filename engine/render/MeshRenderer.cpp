/*
 * Binds text names to members of MeshRenderer and Light in the component registry;
 * RegisterRenderTypes runs both registrations in one call.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/ComponentRegistry.h"

namespace engine {

void MeshRenderer::RegisterType() {
    // The registered names are separate strings ("model" is ModelPath), so renaming a member
    // leaves them unchanged.
    ComponentRegistry::Register<MeshRenderer>("MeshRenderer")
        .Field("shape", &MeshRenderer::Shape)
        .Field("model", &MeshRenderer::ModelPath)
        .Field("color", &MeshRenderer::BaseColor)
        .Field("castShadows", &MeshRenderer::CastShadows);
}

void Light::RegisterType() {
    ComponentRegistry::Register<Light>("Light")
        .Field("color", &Light::LightColor)
        .Field("intensity", &Light::Intensity)
        .Field("ambient", &Light::Ambient)
        .Field("shadows", &Light::Shadows);
}

void RegisterRenderTypes() {
    MeshRenderer::RegisterType();
    Light::RegisterType();
}

} // namespace engine
