#pragma once
// Vectors, rotations and colours. y is up, x right, z forward; Euler angles are degrees,
// applied roll (z), then pitch (x), then yaw (y): R = Ry(y) * Rx(x) * Rz(z).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float R = 1, G = 1, B = 1, A = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Right{1, 0, 0};

Quat QuatIdentity();
Quat FromEuler(Vec3 degrees);
// Angles in [0, 360).
Vec3 ToEuler(Quat rotation);
// A rotation whose forward axis points along `forward`, with `up` as the up hint.
Quat LookRotation(Vec3 forward, Vec3 up = Up);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

} // namespace engine
