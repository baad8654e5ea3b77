#pragma once

// Registers, for content, every component type and resource loader of the game and its
// engine: each room's types, the sound, font and image loaders, the HUD and the level tools
// (the autopilot, which --autopilot adds to the scene). Every program runs it at its host's
// registration step (app/GameWiring.h); the validator calls it directly.
void RegisterSchoolRunTypes();
