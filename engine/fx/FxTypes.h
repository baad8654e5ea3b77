#pragma once
// Content registration for the particle emitter and the camera.

namespace engine {

void RegisterFxTypes();
// The camera lives in the core, which does not know the component registry.
void RegisterCameraTypes();

} // namespace engine
