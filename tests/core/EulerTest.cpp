/*
 * Checks the conversion between Euler angles in degrees and quaternions, and the node operations
 * that rest on it: looking at a point, parenting and moving. Forward is +z, and a yaw of 90 turns
 * it to +x.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    Vec3 Angles;
    Vec3 ForwardBecomes;
};

TEST(Euler, ForwardAxisTable) {
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}},
        {{0, 270, 0}, {-1, 0, 0}},
        {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // pitch tilts forward downwards
        {{0, 0, 45}, {0, 0, 1}},               // roll leaves forward alone
        {{30, 90, 0}, {0.8660254f, -0.5f, 0}}, // pitch, then yaw
    };
    for (const EulerCase& c : cases) {
        ExpectNear(FromEuler(c.Angles) * Forward, c.ForwardBecomes);
    }
}

TEST(Euler, ReadBackInRange) {
    const Vec3 cases[] = {{0, -90, 0}, {10, 20, 30}, {-30, 400, -10}, {0, 720, 0}, {80, 190, 350}};
    for (Vec3 angles : cases) {
        Vec3 back = ToEuler(FromEuler(angles));
        for (int i = 0; i < 3; ++i) {
            // Angles come back in [0, 360), so -90 returns as 270.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Same rotation either way.
        Quat a = FromEuler(angles), b = FromEuler(back);
        // q and -q are the same rotation, so the dot product may be 1 or -1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f) << angles.x << " " << angles.y << " " << angles.z;
    }
    ExpectNear(ToEuler(FromEuler({0, -90, 0})), {0, 270, 0});
    ExpectNear(ToEuler(FromEuler({10, 20, 30})), {10, 20, 30});
}

TEST(Transform, LookAtAndParenting) {
    World world;
    Node* a = world.CreateNode("a");
    a->SetPosition({0, 0, 0});
    a->LookAt({5, 0, 0});
    ExpectNear(a->EulerAngles(), {0, 90, 0});

    Node* parent = world.CreateNode("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    Node* child = world.CreateNode("child");
    child->SetPosition({10, 0, 1});
    // true keeps the world pose. The child stays one unit along +z from its parent, which under a
    // yaw of 90 is local -x.
    child->SetParent(parent, true);
    ExpectNear(child->Position(), {10, 0, 1});
    ExpectNear(child->LocalPosition(), {-1, 0, 0});

    Node* other = world.CreateNode("other");
    other->SetLocalPosition({1, 0, 0});
    // false keeps the local values instead: local +x points to world -z under the parent's yaw, so
    // z becomes -1.
    other->SetParent(parent, false);
    ExpectNear(other->Position(), {10, 0, -1});

    child->Translate({0, 0, 2}); // kept its world rotation, so self forward is still +z
    ExpectNear(child->Position(), {10, 0, 3});
    other->Translate({0, 0, 2}); // took the parent's yaw: self forward is +x
    ExpectNear(other->Position(), {12, 0, -1});
}

} // namespace
