#pragma once
// What every host offers content: the engine's component types and resource loaders.

namespace engine {

// Registers every engine room's component types (physics, animation, audio, particles,
// camera, input, mesh and light, UI, the demo scene's mover) and the sound, font and image
// loaders. Hosts call it before loading a scene; calling it again changes nothing.
void RegisterEngineTypes();

} // namespace engine
