/*
 * Forwards to the clock of the current world, so a World must exist first. A negative scale is
 * stored as 0, which holds game time still from the next Step.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

namespace engine {

float Time::DeltaTime() { return World::Current().GetClock().DeltaTime; }
float Time::UnscaledDeltaTime() { return World::Current().GetClock().UnscaledDeltaTime; }
double Time::GameTime() { return World::Current().GetClock().GameTime; }
std::uint64_t Time::FrameCount() { return World::Current().GetClock().FrameCount; }
float Time::TimeScale() { return World::Current().GetClock().TimeScale; }
void Time::SetTimeScale(float scale) { World::Current().GetClock().TimeScale = scale < 0 ? 0 : scale; }

} // namespace engine
