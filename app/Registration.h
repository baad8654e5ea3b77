#pragma once

// Registers, for content, every component type and resource loader of the game and its
// engine: each room's types, the sound, font and image loaders, the HUD and the level tools
// (the main scene carries the autopilot, idle unless engaged). Every program calls it once
// before it loads a scene.
void RegisterSchoolRunTypes();
