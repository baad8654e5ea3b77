#pragma once
// What a ray cast asks for and what it finds.

#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Node;

// Whether a query sees trigger volumes: as Physics::QueriesHitTriggers() says, always, or never.
enum class QueryTriggerInteraction { UseGlobal, Collide, Ignore };

// A mask holds layer L as the bit 1 << L; layers run from 0 to 31.
inline constexpr int AllLayers = ~0;
inline constexpr float InfiniteDistance = std::numeric_limits<float>::infinity();

struct RaycastHit {
    engine::Collider* Collider = nullptr;
    engine::Node* Node = nullptr;
    Vec3 Point{0, 0, 0};
    // Facing the ray; a ray that starts inside a shape gets the reverse of its direction.
    Vec3 Normal{0, 0, 0};
    // From the ray's origin in world units; 0 when the origin lies inside the shape.
    float Distance = 0;
};

inline bool LayerInMask(int layer, int mask) {
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u) != 0;
}

} // namespace engine
