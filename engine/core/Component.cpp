/*
 * Passes a component's enable changes and routines on to the world of its node, so these calls
 * need a node already attached.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

World& Component::GetWorld() const { return node->GetWorld(); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    // Stored before the refresh, so the world sees the new flag.
    enabled = value;
    GetWorld().RefreshComponent(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled && node && node->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle handle) { GetWorld().StopRoutine(handle); }

void Component::StopAllRoutines() { GetWorld().StopRoutines(*this); }

} // namespace engine
