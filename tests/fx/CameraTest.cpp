/*
 * Tests how a camera maps between world, viewport and screen points, how its matrices agree with
 * that mapping, and which camera counts as the main one. Viewport points run from 0 to 1 with y
 * upward and carry the distance along the view axis in z, while screen points count pixels with y
 * downward. The screen size is static and shared by all cameras, so the fixture sets it before
 * each of its tests. The final test looks up the registered content names instead.
 */
#include <gtest/gtest.h>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/fx/FxTypes.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The members are initialised in the order written, so the world must come before the node and the
// node before the camera.
struct CameraView : ::testing::Test {
    World world;
    Node* node = world.CreateNode("Main Camera");
    Camera* camera = node->AddComponent<Camera>();

    void SetUp() override {
        Camera::SetScreenSize(1080, 1920);
        node->SetTag("MainCamera");
        // Up and back, looking down at the road ahead.
        node->SetPosition({3, 10, -8});
        // Pitch and yaw are both non-zero, so mixing up world axes and camera axes shows in the
        // results.
        node->SetEulerAngles({35, 20, 0});
    }
};

TEST_F(CameraView, TheViewsCentreIsTheMiddleOfTheViewportAndZIsTheDistance) {
    Vec3 ahead = node->Position() + node->Forward() * 12.0f;
    ExpectNear(camera->WorldToViewportPoint(ahead), {0.5f, 0.5f, 12});
}

TEST_F(CameraView, SidesOfTheViewMoveTheViewportPoint) {
    Vec3 ahead = node->Position() + node->Forward() * 12.0f;
    // The camera's own right and up in world terms. Moving along them changes the viewport point
    // but not its distance of 12.
    Vec3 right = node->TransformDirection(engine::Right);
    Vec3 up = node->TransformDirection(engine::Up);
    EXPECT_GT(camera->WorldToViewportPoint(ahead + right).x, 0.5f);
    EXPECT_LT(camera->WorldToViewportPoint(ahead - right).x, 0.5f);
    EXPECT_GT(camera->WorldToViewportPoint(ahead + up).y, 0.5f);
    // The top edge of the view: half the vertical field of view above the axis.
    float halfHeight = 12 * std::tan(glm::radians(camera->FieldOfView / 2));
    EXPECT_NEAR(camera->WorldToViewportPoint(ahead + up * halfHeight).y, 1, 1e-4f);
    // The horizontal extent follows from the vertical one: at 1080 by 1920 the aspect is 0.5625,
    // so half the width is 0.5625 times half the height.
    float halfWidth = halfHeight * camera->Aspect();
    EXPECT_NEAR(camera->WorldToViewportPoint(ahead - right * halfWidth).x, 0, 1e-4f);
}

TEST_F(CameraView, ATallerScreenKeepsTheWidthItWasFramedFor) {
    camera->FitWidthAspect = 1080.0f / 1920.0f;
    Vec3 ahead = node->Position() + node->Forward() * 12.0f;
    Vec3 right = node->TransformDirection(engine::Right);
    // Worked out from the framed aspect and not from the current screen, so the same world point
    // must stay on the right edge at each height.
    const float halfWidth = 12 * std::tan(glm::radians(camera->FieldOfView / 2)) * camera->FitWidthAspect;
    for (int height : {1920, 2340, 2520}) { // 9:16, 9:19.5, 9:21
        Camera::SetScreenSize(1080, height);
        SCOPED_TRACE(height);
        EXPECT_NEAR(camera->WorldToViewportPoint(ahead + right * halfWidth).x, 1, 1e-4f) << "the town's edge leaves the view";
        EXPECT_NEAR(camera->ViewportToWorldPoint({1, 0.5f, 12}).x, (ahead + right * halfWidth).x, 1e-3f);
        // Keeping the width on a taller screen means opening the vertical field. At 1080 by 2520
        // the aspect falls from 0.5625 to about 0.429, so the tangent of the half angle grows by
        // 2520 / 1920 = 1.3125.
        EXPECT_GE(camera->VerticalFieldOfView(camera->Aspect()), camera->FieldOfView);
    }
    // A wider screen keeps the vertical field.
    Camera::SetScreenSize(1920, 1080);
    // An aspect of about 1.78 is above the framed 0.5625, so the width already fits and the field
    // is left alone.
    EXPECT_FLOAT_EQ(camera->VerticalFieldOfView(camera->Aspect()), camera->FieldOfView);
}

TEST_F(CameraView, BehindTheCameraZIsNegativeAndTheSidesMirror) {
    Vec3 behind = node->Position() - node->Forward() * 5.0f + node->TransformDirection(engine::Right);
    Vec3 v = camera->WorldToViewportPoint(behind);
    EXPECT_NEAR(v.z, -5, 1e-4f);
    // The point lies to the right, but dividing by the negative distance turns its sign round.
    // Callers must look at z before they trust x and y.
    EXPECT_LT(v.x, 0.5f);
}

TEST_F(CameraView, ViewportToWorldUndoesWorldToViewport) {
    // Covers the centre, two opposite corners and near and far distances, because z has to survive
    // the round trip as well.
    for (Vec3 v : {Vec3(0.5f, 0.5f, 3), Vec3(0, 0, 10), Vec3(0.9f, 0.2f, 50), Vec3(1, 1, 0.5f)}) {
        ExpectNear(camera->WorldToViewportPoint(camera->ViewportToWorldPoint(v)), v);
    }
}

TEST_F(CameraView, ScreenPointsCountPixelsFromTheTopLeft) {
    Ray centre = camera->ScreenPointToRay({540, 960});
    ExpectNear(centre.Direction, node->Forward());
    // The ray begins on the near plane and not at the camera, so distances along it are counted
    // from there.
    ExpectNear(centre.Origin, node->Position() + node->Forward() * camera->NearClipPlane);
    // The top-left pixel looks up and to the left.
    Ray corner = camera->ScreenPointToRay({0, 0});
    // Each point on the ray falls on the same pixel, so the 20 is an arbitrary distance.
    Vec3 v = camera->WorldToViewportPoint(corner.GetPoint(20));
    EXPECT_NEAR(v.x, 0, 1e-4f);
    EXPECT_NEAR(v.y, 1, 1e-4f);
    Vec3 screen = camera->WorldToScreenPoint(corner.GetPoint(20));
    EXPECT_NEAR(screen.x, 0, 1e-2f);
    EXPECT_NEAR(screen.y, 0, 1e-2f);
}

TEST_F(CameraView, TheMatricesAgreeWithTheViewportMapping) {
    Vec3 world = node->Position() + node->Forward() * 7.0f + node->TransformDirection({1, 2, 0});
    // The matrices apply from right to left: world to view first, then view to clip.
    Vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * Vec4(world, 1);
    Vec3 v = camera->WorldToViewportPoint(world);
    // After the division by w the view spans -1 to 1. Halving and adding 0.5 turns -1 into 0 and 1
    // into 1, which is the viewport range.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, v.y, 1e-4f);
    // Here w is the distance along the view axis. The sideways offset of 1 and 2 adds nothing to
    // it.
    EXPECT_NEAR(clip.w, 7, 1e-4f);
    // Depth: -1 at the near plane, 1 at the far plane.
    Vec4 nearPoint = camera->ProjectionMatrix() * Vec4(0, 0, camera->NearClipPlane, 1);
    Vec4 farPoint = camera->ProjectionMatrix() * Vec4(0, 0, camera->FarClipPlane, 1);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-3f);
}

TEST_F(CameraView, MainIsTheEnabledCameraOnAnActiveTaggedNode) {
    auto* other = world.CreateNode("Minimap")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), camera);
    camera->SetEnabled(false);
    // The other camera is enabled, but its node has no tag yet, so there is no main camera and
    // callers can get null.
    EXPECT_EQ(Camera::Main(), nullptr);
    other->GetNode().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), other);
    other->GetNode().SetActive(false);
    camera->SetEnabled(true);
    // Both nodes carry the tag now, and the inactive one is passed over.
    EXPECT_EQ(Camera::Main(), camera);
}

TEST_F(CameraView, AspectFollowsTheScreen) {
    Camera::SetScreenSize(1920, 1080);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1920.0f / 1080.0f);
    // Puts the shared size back, since it outlives this test.
    Camera::SetScreenSize(1080, 1920);
}

TEST(CameraTypes, ContentNamesTheCameraAndItsFields) {
    RegisterCameraTypes();
    RegisterFxTypes();
    const ComponentType* camera = ComponentRegistry::Find("Camera");
    ASSERT_TRUE(camera);
    // Content uses names that start with a small letter, such as "fieldOfView" for the member
    // FieldOfView. Renaming one in the registration would break files that use it.
    for (const char* field : {"fieldOfView", "nearClipPlane", "farClipPlane", "backgroundColor"}) {
        EXPECT_TRUE(camera->FindField(field)) << field;
    }
    const ComponentType* particles = ComponentRegistry::Find("ParticleSystem");
    ASSERT_TRUE(particles);
    for (const char* field : {"startColor", "rateOverTime", "bursts", "shape", "looping", "duration"}) {
        EXPECT_TRUE(particles->FindField(field)) << field;
    }
    EXPECT_TRUE(particles->FindMethod("Play"));
}

} // namespace
