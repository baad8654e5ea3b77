/*
 * Hands out instance ids from 1 upward and clears the shared liveness flag on destruction.
 */
#include "engine/core/Object.h"

namespace engine {

namespace {
std::uint64_t nextInstanceId = 1;
}

Object::Object() : life(std::make_shared<bool>(true)), instanceId(nextInstanceId++) {}

Object::~Object() { *life = false; }

} // namespace engine
