/*
 * Forwards static ray casts to the current world's PhysicsWorld and holds the program-wide trigger
 * setting, which that service reads back at each query made with UseGlobal.
 */
#include "engine/physics/Physics.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool queriesHitTriggers = true;
} // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, QueryTriggerInteraction rule,
                      RaycastHit* hit) {
    World* world = World::CurrentOrNull();
    // With no current world the cast is a miss, and the caller's hit is still cleared so that it
    // holds no stale result.
    if (!world) {
        if (hit) *hit = RaycastHit{};
        return false;
    }
    return world->GetService<PhysicsWorld>().Raycast(origin, direction, maxDistance, layerMask, rule, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction rule) {
    World* world = World::CurrentOrNull();
    if (!world) return {};
    return world->GetService<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask, rule);
}

bool Physics::QueriesHitTriggers() { return queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool value) { queriesHitTriggers = value; }

} // namespace engine
