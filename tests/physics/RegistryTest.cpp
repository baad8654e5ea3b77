/*
 * Checks that colliders can be created by type name and filled from JSON, as content would do it.
 * The types are registered first, then looked up by name; the component is added to a node in a
 * live world and its fields are read in one by one. The results are checked through the collider's
 * own getters, through the bounds held by the physics world and by writing a field back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/FieldContextStub.h"

using namespace engine;

namespace {

using TestContext = enginetest::FieldContextStub;

// A fatal assertion leaves only this function, so the caller carries on with the fields read so
// far.
void ReadFields(const ComponentType& type, Component& c, const Json& fields, TestContext& ctx) {
    for (const auto& [name, value] : fields.items()) {
        const auto* field = type.FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->Read(c, value, ctx)) << name;
    }
}

TEST(PhysicsTypes, ContentSetsFieldsOfLiveColliders) {
    RegisterPhysicsTypes();
    World world;
    TestContext ctx;
    Node* n = world.CreateNode("zone");
    n->SetPosition({10, 0, 0});

    const ComponentType* boxType = ComponentRegistry::Find("BoxCollider");
    ASSERT_NE(boxType, nullptr);
    Component* added = boxType->Add(*n);
    auto* box = dynamic_cast<BoxCollider*>(added);
    ASSERT_NE(box, nullptr);
    ReadFields(*boxType, *box, Json::parse(R"({"center": [0, 1, 0], "size": [2, 4, 6], "isTrigger": true})"), ctx);
    EXPECT_EQ(box->Center(), Vec3(0, 1, 0));
    EXPECT_EQ(box->Size(), Vec3(2, 4, 6));
    EXPECT_TRUE(box->IsTrigger());
    // Already registered: the new size is in the physics world at once.
    Aabb bounds = world.GetService<PhysicsWorld>().BoundsOf(*box);
    // The node's x of 10 plus the centre offset puts the box at (10, 1, 0), and half the size is
    // (1, 2, 3), so the minimum is (9, -1, -3).
    EXPECT_EQ(bounds.Min, Vec3(9, -1, -3));
    EXPECT_EQ(bounds.Max, Vec3(11, 3, 3));
    EXPECT_EQ(boxType->FindField("size")->Write(*box, ctx), Json::parse("[2.0, 4.0, 6.0]"));

    const ComponentType* sphereType = ComponentRegistry::Find("SphereCollider");
    ASSERT_NE(sphereType, nullptr);
    auto* sphere = dynamic_cast<SphereCollider*>(sphereType->Add(*world.CreateNode("ball")));
    ASSERT_NE(sphere, nullptr);
    ReadFields(*sphereType, *sphere, Json::parse(R"({"center": [1, 2, 3], "radius": 2.5, "isTrigger": false})"), ctx);
    EXPECT_EQ(sphere->Center(), Vec3(1, 2, 3));
    EXPECT_EQ(sphere->Radius(), 2.5f);
    EXPECT_FALSE(sphere->IsTrigger());

    // A value of the wrong type is refused: the radius keeps 2.5 and the context gains one error,
    // the only one of the whole test.
    EXPECT_FALSE(sphereType->FindField("radius")->Read(*sphere, Json("big"), ctx));
    EXPECT_EQ(sphere->Radius(), 2.5f);
    EXPECT_EQ(ctx.Errors.size(), 1u);
}

} // namespace
