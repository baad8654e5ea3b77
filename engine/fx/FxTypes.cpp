/*
 * Ties text names to members of the particle emitter and the camera in the component registry, so
 * that they can be reached by name instead of by C++ type; nothing is registered until these
 * functions are called.
 */
#include "engine/fx/FxTypes.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Camera.h"
#include "engine/fx/ParticleSystem.h"

namespace engine {

// The strings are the outward names: renaming a C++ member changes nothing for content, but a
// changed string no longer matches what uses the old one. Emit has no entry here.
void ParticleSystem::RegisterType() {
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("startColor", &ParticleSystem::StartColor)
        .Field("startLifetime", &ParticleSystem::StartLifetime)
        .Field("startSpeed", &ParticleSystem::StartSpeed)
        .Field("startSize", &ParticleSystem::StartSize)
        .Field("gravityModifier", &ParticleSystem::GravityModifier)
        .Field("duration", &ParticleSystem::Duration)
        .Field("looping", &ParticleSystem::Looping)
        .Field("playOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("maxParticles", &ParticleSystem::MaxParticles)
        .Field("rateOverTime", &ParticleSystem::RateOverTime)
        .Field("bursts", &ParticleSystem::Bursts)
        .Field("shape", &ParticleSystem::Shape)
        .Field("angle", &ParticleSystem::Angle)
        .Field("radius", &ParticleSystem::Radius)
        .Field("randomSeed", &ParticleSystem::RandomSeed)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("StopAndClear", &ParticleSystem::StopAndClear)
        .Method("Clear", &ParticleSystem::Clear);
}

void RegisterFxTypes() { ParticleSystem::RegisterType(); }

// RegisterFxTypes does not cover the camera, so both functions have to be called to have both
// types registered.
void RegisterCameraTypes() {
    ComponentRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::FieldOfView)
        .Field("fitWidthAspect", &Camera::FitWidthAspect)
        .Field("nearClipPlane", &Camera::NearClipPlane)
        .Field("farClipPlane", &Camera::FarClipPlane)
        .Field("backgroundColor", &Camera::BackgroundColor);
}

} // namespace engine
