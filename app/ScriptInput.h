#pragma once
// The headless host's input for the game: script events reach the scene's input service the
// way a device's would, and a scripted click presses the button at a node path.

namespace engine {
class World;
}

// Installs the game's host input for every run of the headless host.
void InstallScriptInput();
