#pragma once

// Registers the game's components with the component registry, so that content can place
// them and set their fields.
void RegisterGameTypes();
