/*
 * Converts points between world space, the 0 to 1 viewport and top-left pixels, and builds the
 * view and projection matrices. The pixel size is one pair of variables shared by all cameras, and
 * Aspect reads it on each call, so a resize takes effect at once. The point conversions work from
 * the field of view directly instead of multiplying by ProjectionMatrix. Both take the angle from
 * VerticalFieldOfView, so a change to the framing belongs there, or picking and drawing drift
 * apart.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace engine {
namespace {

int screenWidth = 1080;
int screenHeight = 1920;

// Keeps divisions by the depth finite for points in the camera's own plane.
float SafeDepth(float z) {
    constexpr float tiny = 1e-6f;
    return std::abs(z) < tiny ? (z < 0 ? -tiny : tiny) : z;
}

} // namespace

Camera* Camera::Main() {
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (Camera* camera : *world->ActiveComponents<Camera>()) {
        if (camera->Enabled() && camera->GetNode().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

void Camera::SetScreenSize(int width, int height) {
    // At least one pixel each way, so Aspect and ScreenPointToRay never divide by zero.
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}

int Camera::ScreenWidth() { return screenWidth; }
int Camera::ScreenHeight() { return screenHeight; }

float Camera::Aspect() const { return static_cast<float>(screenWidth) / static_cast<float>(screenHeight); }

Mat4 Camera::ViewMatrix() const {
    // Scale never reaches the view: a scaled camera node still sees the world at size.
    const Node& node = GetNode();
    Mat4 cameraToWorld = glm::translate(Mat4(1), node.Position()) * glm::mat4_cast(node.Rotation());
    return glm::inverse(cameraToWorld);
}

float Camera::VerticalFieldOfView(float aspect) const {
    if (FitWidthAspect <= 0 || aspect <= 0 || aspect >= FitWidthAspect) return FieldOfView;
    // The width seen is proportional to tan(half angle) times aspect, so dividing by the narrower
    // aspect holds it constant. With 60 degrees framed for 0.5625, an aspect of 0.45 gives 0.577 *
    // 1.25 = 0.722, about 71.6 degrees.
    const float tanHalf = std::tan(glm::radians(FieldOfView) * 0.5f) * FitWidthAspect / aspect;
    return glm::degrees(2 * std::atan(tanHalf));
}

Mat4 Camera::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(VerticalFieldOfView(Aspect())), Aspect(), NearClipPlane, FarClipPlane);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 c = Vec3(ViewMatrix() * Vec4(world, 1));
    float tanHalf = std::tan(glm::radians(VerticalFieldOfView(Aspect())) * 0.5f);
    float depth = SafeDepth(c.z);
    // Behind the camera the division mirrors x and y, as the projection does.
    float x = c.x / (depth * tanHalf * Aspect());
    float y = c.y / (depth * tanHalf);
    return {x * 0.5f + 0.5f, y * 0.5f + 0.5f, c.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    float tanHalf = std::tan(glm::radians(VerticalFieldOfView(Aspect())) * 0.5f);
    float z = viewport.z;
    Vec3 c{(viewport.x * 2 - 1) * z * tanHalf * Aspect(), (viewport.y * 2 - 1) * z * tanHalf, z};
    const Node& node = GetNode();
    return node.Position() + node.Rotation() * c;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(screenWidth), (1 - v.y) * static_cast<float>(screenHeight), v.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, NearClipPlane});
    // The near point must differ from the camera's position, so NearClipPlane cannot be 0: a zero
    // vector has no direction to normalize.
    return {onNear, glm::normalize(onNear - GetNode().Position())};
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    return ViewportPointToRay({screenPoint.x / static_cast<float>(screenWidth),
                               1 - screenPoint.y / static_cast<float>(screenHeight)});
}

} // namespace engine
