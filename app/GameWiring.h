#pragma once
// The program's wiring into whichever host runs it (headless, window, browser): the game's
// registration at the boot's registration step, the sound key, the game's observers written
// to the host's event log, and the autopilot when --autopilot asks for it.

namespace engine {
class Host;
}

// All of the below, for every program: registration, the sound key, the event lines, and the
// autopilot when `autopilot`.
void WireGame(engine::Host& host, bool autopilot);

// Delivered messages, state changes and level loads become event lines of `host`; the end
// line gains the level's state, counts, the bus's position and the game's closing report.
void WireGameEvents(engine::Host& host);

// Drops the observers again (before the host goes away).
void UnwireGameEvents();

// Adds the autopilot (tools/Autopilot.h), engaged, to the scene once it has loaded.
void AddAutopilot(engine::Host& host);
