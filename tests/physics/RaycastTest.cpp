/*
 * Checks ray queries by placing small colliders in a fresh world and comparing what comes back
 * with distances worked out by hand. The tests build nodes through one helper and mostly read a
 * query as the name of the node it hit, falling back on the full hit record where distance, point
 * or normal matters. Queries go through static calls and not through the world object, so the
 * trigger setting is shared state that has to be put back after a test. One randomised test
 * compares the queries with a plain loop over the colliders.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// These are layer numbers, not masks. A mask for one layer is 1 shifted by the number, so Road
// gives 1 << 8.
constexpr int Road = 8;
constexpr int Obstacle = 9;

class RaycastTest : public ::testing::Test {
protected:
    // The trigger setting is static and outlives the fixture's world. The trigger test leaves it
    // false after its last case, which would make later tests pass over triggers.
    void TearDown() override { Physics::SetQueriesHitTriggers(true); }

    // The node is left unrotated and unscaled, so a face lies half the size from the position: a
    // default box at z = 5 starts at z = 4.5. The returned pointer belongs to a component of the
    // world and is good only until that component or its node is destroyed.
    BoxCollider* Box(const std::string& name, Vec3 position, int layer = 0, bool trigger = false, Vec3 size = Vec3(1)) {
        Node* n = world.CreateNode(name);
        n->SetPosition(position);
        n->SetLayer(layer);
        auto* box = n->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return box;
    }

    // Reduces a query to a name so that expectations stay on one line. A miss is reported as
    // "none", so no node in these tests may carry that name.
    std::string Hit(Vec3 origin, Vec3 direction, float maxDistance = InfiniteDistance, int mask = AllLayers,
                    QueryTriggerInteraction rule = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        if (!Physics::Raycast(origin, direction, maxDistance, mask, rule, &hit)) return "none";
        return hit.Node->Name();
    }

    // Each test gets its own fixture object and so its own empty world. The static queries find it
    // without being handed it.
    World world;
};

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
    // The farther box is created first, so a query that returned the first collider it came across
    // would fail.
    Box("far", {0, 0, 10});
    BoxCollider* near = Box("near", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, 100, AllLayers, QueryTriggerInteraction::UseGlobal, &hit));
    EXPECT_EQ(hit.Collider, near);
    EXPECT_EQ(hit.Node, &near->GetNode());
    EXPECT_FLOAT_EQ(hit.Distance, 4.5f); // the direction need not be unit length
    EXPECT_EQ(hit.Point, Vec3(0, 0, 4.5f));
    EXPECT_EQ(hit.Normal, Vec3(0, 0, -1));
    // The near face lies at 4.5, just beyond a reach of 4.
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 4), "none");
    // Coming from the other side, the order reverses: the face of "far" at z = 10.5 is met before
    // "near".
    EXPECT_EQ(Hit({0, 0, 20}, {0, 0, -1}), "far");
}

TEST_F(RaycastTest, OriginInsideABoxHitsAtDistanceZero) {
    Box("inside", {0, 0, 0}, 0, false, {4, 4, 4});
    // This box is a proper surface hit at 4.5 and must still lose to the box around the origin,
    // which counts as distance 0.
    Box("ahead", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 0, 0}, {0, 0, 1}, 10, AllLayers, QueryTriggerInteraction::UseGlobal, &hit));
    EXPECT_EQ(hit.Node->Name(), "inside");
    EXPECT_EQ(hit.Distance, 0);
    EXPECT_EQ(hit.Point, Vec3(0.5f, 0, 0));
    // With no surface crossed there is no face to take a normal from, so the expected normal is
    // the reversed ray direction.
    EXPECT_EQ(hit.Normal, Vec3(0, 0, -1));
}

TEST_F(RaycastTest, ShapesFollowTheirNodesRotationScaleAndParent) {
    // A 4 x 1 plank turned a quarter: it now lies along z, under a parent that doubles it.
    Node* parent = world.CreateNode("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetLocalScale(Vec3(2));
    Node* plank = world.CreateNode("plank", parent);
    plank->SetLocalEulerAngles({0, 90, 0});
    plank->AddComponent<BoxCollider>()->SetSize({4, 1, 1});
    Node* ball = world.CreateNode("ball");
    ball->SetPosition({-10, 0, 0});
    ball->SetLocalScale({1, 1, 3});
    ball->AddComponent<SphereCollider>()->SetCenter({0, 0, 1}); // the centre scales too: at z = 3

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 0, -10}, {0, 0, 1}, 20, AllLayers, QueryTriggerInteraction::UseGlobal, &hit));
    EXPECT_EQ(hit.Node, plank);
    EXPECT_NEAR(hit.Distance, 6, 1e-4f); // half length 2, doubled: the end sits at z = -4
    // Had the plank not turned, its doubled length would span x from 6 to 14 and this ray would
    // hit it.
    EXPECT_EQ(Hit({11.5f, 0, -10}, {0, 0, 1}), "none"); // half width 0.5, doubled: x within 9..11
    EXPECT_EQ(Hit({10.9f, 0, -10}, {0, 0, 1}), "plank");

    ASSERT_TRUE(Physics::Raycast({-10, 0, 10}, {0, 0, -1}, 20, AllLayers, QueryTriggerInteraction::UseGlobal, &hit));
    EXPECT_EQ(hit.Node, ball);
    EXPECT_NEAR(hit.Distance, 10 - 3 - 1.5f, 1e-4f); // radius 0.5 times the largest scale, 3
}

TEST_F(RaycastTest, LayerMasks) {
    Box("road", {0, 0, 2}, Road);
    Box("wall", {0, 0, 4}, Obstacle);
    Box("default", {0, 0, 6}, 0);
    struct Case {
        int Mask;
        const char* Expected;
    };
    // The boxes stand in the order road, wall, default along the ray, so each mask should give the
    // nearest box whose layer bit is set. Layer 0 needs its own bit, 1 << 0, and a mask of 0
    // matches nothing.
    const Case cases[] = {
        {AllLayers, "road"},
        {1 << Obstacle, "wall"},
        {1 << Road, "road"},
        {1 << 0, "default"},
        {(1 << Obstacle) | (1 << 0), "wall"},
        {0, "none"},
        {1 << 12, "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 10, c.Mask), c.Expected) << "mask " << c.Mask;
}

TEST_F(RaycastTest, TriggerRulesWithTheGlobalSettingOnAndOff) {
    Box("zone", {0, 0, 2}, Obstacle, true);
    Box("wall", {0, 0, 4}, Obstacle, false);
    struct Case {
        bool Global;
        QueryTriggerInteraction Rule;
        const char* Expected;
    };
    using Q = QueryTriggerInteraction;
    const Case cases[] = {
        {true, Q::UseGlobal, "zone"}, {true, Q::Collide, "zone"}, {true, Q::Ignore, "wall"},
        {false, Q::UseGlobal, "wall"}, {false, Q::Collide, "zone"}, {false, Q::Ignore, "wall"},
    };
    // This has to come before the loop, which overwrites the setting.
    EXPECT_TRUE(Physics::QueriesHitTriggers()); // the default
    // The global setting should matter only under UseGlobal; Collide and Ignore give the same
    // answer with it on or off.
    for (const Case& c : cases) {
        Physics::SetQueriesHitTriggers(c.Global);
        EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 10, 1 << Obstacle, c.Rule), c.Expected)
            << "global " << c.Global << " rule " << static_cast<int>(c.Rule);
        auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 10, 1 << Obstacle, c.Rule);
        // If the trigger counts, both boxes are on the ray and two hits come back; otherwise only
        // the wall is left.
        EXPECT_EQ(all.size(), std::string(c.Expected) == "zone" ? 2u : 1u);
    }
}

TEST_F(RaycastTest, DisabledCollidersAndInactiveNodesAreNotHit) {
    BoxCollider* first = Box("first", {0, 0, 2});
    BoxCollider* second = Box("second", {0, 0, 4});
    Box("third", {0, 0, 6});
    // Two separate ways out of the queries are tried: switching off the component and switching
    // off its node.
    first->SetEnabled(false);
    second->GetNode().SetActive(false);
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}), "third");
    first->SetEnabled(true);
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}), "first");
    // The destroyed box was nearer than "second", so if it lingered in the queries it would still
    // win the last check.
    world.Destroy(first->GetNode());
    world.Step(0.02f);
    second->GetNode().SetActive(true);
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}), "second");
}

TEST_F(RaycastTest, MovedCollidersAreSeenWithoutWaitingForAStep) {
    BoxCollider* box = Box("box", {0, 0, 5});
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 10), "box");
    // No step runs between the move and the next query, so the query itself has to pick up the new
    // place.
    box->GetNode().SetPosition({0, 0, 50});
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 10), "none");
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 100), "box");
    // The node stays at z = 50; the centre offset puts the box at 50 - 45 = 5, within the reach of
    // 10 again.
    box->SetCenter({0, 0, -45}); // back near the origin through its centre
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}, 10), "box");
}

TEST_F(RaycastTest, AllHitsNearestFirst) {
    Box("c", {0, 0, 9});
    Box("a", {0, 0, 3});
    Box("b", {0, 0, 6});
    // The last box starts at 9 - 0.5 = 8.5, so a reach of 8.6 includes it although its centre lies
    // beyond. The boxes were added out of order to show that the result is sorted.
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 8.6f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].Node->Name(), "a");
    EXPECT_EQ(hits[1].Node->Name(), "b");
    EXPECT_EQ(hits[2].Node->Name(), "c");
    EXPECT_FLOAT_EQ(hits[2].Distance, 8.5f);
}

TEST_F(RaycastTest, BadRaysFindNothing) {
    Box("box", {0, 0, 0});
    LogCapture log;
    RaycastHit hit;
    // A stale value is planted here to show that a failed query clears the record instead of
    // leaving it as it was.
    hit.Distance = 7;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}, 10, AllLayers, QueryTriggerInteraction::UseGlobal, &hit));
    EXPECT_EQ(hit.Collider, nullptr);
    EXPECT_EQ(hit.Distance, 0);
    EXPECT_TRUE(log.Contains("direction"));
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, -1));
    EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0, -5}, {0, 0, 1}));
    EXPECT_TRUE(log.Contains("finite"));
    EXPECT_TRUE(Physics::RaycastAll({0, 0, -5}, {0, 0, 0}).empty());
}

TEST_F(RaycastTest, LargeCollidersAndLongRays) {
    Box("ground", {0, -1, 0}, 0, false, {1000, 1, 1000}); // far more cells than a piece
    Box("distant", {0, 0, 400});
    // The slab reaches 500 to each side, so a point at 300 is well over it, far from its centre.
    EXPECT_EQ(Hit({300, 5, 300}, {0, -1, 0}), "ground");
    EXPECT_EQ(Hit({0, 0, -400}, {0, 0, 1}), "distant");
    // The near face is at z = 399.5, which is 799.5 from the origin and so out of a reach of 700.
    // The ray runs at y = 0, above the ground's top at -0.5.
    EXPECT_EQ(Hit({0, 0, -400}, {0, 0, 1}, 700), "none");
    EXPECT_EQ(Hit({0, 0, 800}, {0, 0, -1}), "distant");
    EXPECT_EQ(Hit({0, 5, 800}, {0, 1, 0}), "none");
}

// The broad phase must find exactly what testing every collider finds.
TEST_F(RaycastTest, AgreesWithTestingEveryColliderInARandomTown) {
    // A fixed seed repeats the same sequence on every run, so a failing ray number can be looked
    // up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-40, 40);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 400; ++i) {
        Node* n = world.CreateNode("n" + std::to_string(i));
        n->SetPosition({place(random), place(random) * 0.1f, place(random)});
        n->SetEulerAngles({unit(random) * 360, unit(random) * 360, unit(random) * 360});
        // Uneven scales together with free rotation give long, tilted shapes whose bounds are much
        // looser than the shapes themselves.
        n->SetLocalScale({0.5f + unit(random) * 3, 0.5f + unit(random), 0.5f + unit(random) * 3});
        if (i % 3 == 0) {
            all.push_back(n->AddComponent<SphereCollider>());
        } else {
            all.push_back(n->AddComponent<BoxCollider>());
        }
    }
    world.GetService<PhysicsWorld>().SetCellSize(3);
    int hits = 0;
    for (int r = 0; r < 500; ++r) {
        Vec3 origin{place(random), place(random) * 0.2f, place(random)};
        Vec3 direction = glm::normalize(Vec3{unit(random) - 0.5f, (unit(random) - 0.5f) * 0.3f, unit(random) - 0.5f});
        // Odd rays are unlimited and even ones reach less than 30, so both kinds of search are
        // compared.
        float reach = r % 2 ? InfiniteDistance : unit(random) * 30;
        float bestDistance = InfiniteDistance;
        Collider* best = nullptr;
        size_t count = 0;
        // The reference answer applies the shape test to every collider with no preselection. It
        // yields both the nearest distance and the number of hits.
        for (Collider* c : all) {
            float d;
            Vec3 normal;
            if (RayHitsShape(c->PlaceShape(c->GetNode().LocalToWorld()), origin, direction, reach, d, normal)) {
                ++count;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = c;
                }
            }
        }
        RaycastHit hit;
        bool found = Physics::Raycast(origin, direction, reach, AllLayers, QueryTriggerInteraction::UseGlobal, &hit);
        ASSERT_EQ(found, best != nullptr) << "ray " << r;
        if (found) {
            // Distances are compared, not colliders, so either of two equally near ones may win.
            // The tolerance grows with distance: 1e-5 up to 1, but 5e-4 at 50.
            EXPECT_NEAR(hit.Distance, bestDistance, 1e-5f * std::max(1.0f, bestDistance)) << "ray " << r;
            ++hits;
        }
        EXPECT_EQ(Physics::RaycastAll(origin, direction, reach).size(), count) << "ray " << r;
    }
    // Without this the comparison could pass on rays that all miss.
    EXPECT_GT(hits, 100); // the rays do meet things
}

TEST_F(RaycastTest, QueriesSeeTheCurrentWorldOnly) {
    Box("box", {0, 0, 5});
    {
        World other;
        // The inner world is empty and is the current one while it lives, so the box outside is
        // not seen. Once it is destroyed, the outer world answers again.
        EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}), "none");
    }
    EXPECT_EQ(Hit({0, 0, 0}, {0, 0, 1}), "box");
}

} // namespace
