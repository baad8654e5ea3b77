#pragma once
// A perspective camera on a node: it looks along the node's forward axis (+z) with +y up.
// Viewport coordinates run from 0 to 1 across the view, x to the right and y up, with z the
// distance in front of the camera; screen coordinates are pixels from the top-left corner.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 Origin{0, 0, 0};
    Vec3 Direction{0, 0, 1}; // unit length
    Vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

class Camera : public Component {
public:
    ENGINE_COMPONENT(Camera)

    // Vertical, in degrees.
    float FieldOfView = 60;
    // On a screen narrower than this aspect (width over height) the vertical field widens so
    // the horizontal one stays what it is at this aspect: a tall phone sees the same width of
    // the scene as the screen it was framed for. 0 keeps the vertical field fixed.
    float FitWidthAspect = 0;
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The enabled camera on an active node tagged "MainCamera" in the current world, or none.
    static Camera* Main();

    // The size of the screen every camera draws to, in pixels; the host sets it.
    static void SetScreenSize(int width, int height);
    static int ScreenWidth();
    static int ScreenHeight();
    // Width over height.
    float Aspect() const;
    // The vertical field in degrees as drawn on a screen of this aspect.
    float VerticalFieldOfView(float aspect) const;

    // World to camera space (camera at the origin looking along +z, left-handed).
    Mat4 ViewMatrix() const;
    // Camera space to clip space, depth from -1 at the near plane to 1 at the far plane.
    Mat4 ProjectionMatrix() const;

    Vec3 WorldToViewportPoint(Vec3 world) const;
    // The world point at viewport (x, y) and z units in front of the camera.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // Pixels from the top-left corner; z the distance in front.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ViewportPointToRay(Vec2 viewport) const;
    // From the near plane through the pixel (x to the right, y down from the top-left corner).
    Ray ScreenPointToRay(Vec2 screenPoint) const;
};

// The content registration of Camera is RegisterCameraTypes() in engine/fx/FxTypes.h: the
// core does not depend on the component registry.

} // namespace engine
