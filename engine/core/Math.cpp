#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

Quat FromEuler(Vec3 degrees) {
    Vec3 r = glm::radians(degrees);
    Quat yaw = glm::angleAxis(r.y, Up);
    Quat pitch = glm::angleAxis(r.x, Right);
    Quat roll = glm::angleAxis(r.z, Forward);
    return yaw * pitch * roll;
}

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a tiny negative number can round back up to 360.
    if (wrapped >= 360.0f) wrapped = 0;
    return wrapped;
}

Vec3 ToEuler(Quat rotation) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // glm is column-major: m[col][row]. For R = Ry*Rx*Rz: R(1,2) = -sin(x).
    float sinPitch = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    }
    Vec3 degrees = glm::degrees(Vec3(pitch, yaw, roll));
    return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float length = glm::length(forward);
    if (length < 1e-6f) return QuatIdentity();
    Vec3 f = forward / length;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: any perpendicular right axis will do.
        r = glm::cross(std::abs(f.x) < 0.9f ? Right : Forward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: x, y, z axes
    return glm::normalize(glm::quat_cast(m));
}

} // namespace engine
