#pragma once
// The game's observers written to the headless event log.

namespace engine {
class HeadlessHost;
}

// Delivered messages, state changes and level loads become event lines of `host`; the end
// line gains the level's state, counts and the bus's position.
void WireGameEvents(engine::HeadlessHost& host);

// Drops the observers again (before the host goes away).
void UnwireGameEvents();
