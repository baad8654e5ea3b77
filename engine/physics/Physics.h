#pragma once
// Ray casts against the current world's colliders, and the global trigger setting for queries.
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, Vec3(1, 0, 0), 1.0f, 1 << obstacleLayer,
//                        QueryTriggerInteraction::Collide, &hit)) { ... hit.Node ... }
//
// A ray that starts inside a box or sphere hits it at distance 0.

#include <vector>

#include "engine/physics/Raycast.h"

namespace engine {

class Physics {
public:
    // The nearest collider along the ray within maxDistance, on a layer of layerMask, with
    // triggers seen as `rule` says. `hit` (optional) is filled on a hit and cleared otherwise.
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = InfiniteDistance, int layerMask = AllLayers,
                        QueryTriggerInteraction rule = QueryTriggerInteraction::UseGlobal, RaycastHit* hit = nullptr);
    // Every collider along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = InfiniteDistance,
                                              int layerMask = AllLayers,
                                              QueryTriggerInteraction rule = QueryTriggerInteraction::UseGlobal);

    // Whether queries with QueryTriggerInteraction::UseGlobal see triggers; on by default,
    // for the whole program.
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
};

} // namespace engine
