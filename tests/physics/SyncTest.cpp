/*
 * Checks that the physics world keeps up with nodes that are moved, reparented, switched, or
 * destroyed. A change is made to the tree, transforms are synced, and then recursive helpers walk
 * from the roots comparing stored collider counts and bounds with values worked out afresh. The
 * same check serves a table of single changes and a long run of random edits. A further test reads
 * the refiling counter to show that moving colliderless nodes costs no refiling.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// The sync passes over moved subtrees that hold no collider; it relies on each node's count
// of registered colliders below it (Node::TrackedInSubtree). These tests check the colliders'
// bounds against their nodes after every kind of change, and the counts against a recount.

// A collider is registered while it is enabled on an active node.
bool Registered(const Collider& c) { return c.IsActiveAndEnabled() && !c.DestroyRequested(); }

// The node's own colliders are included, not just those of its children, so a lone node with one
// registered collider counts 1.
int Recount(const Node& n) {
    int own = 0;
    for (int i = 0; i < n.ComponentCount(); ++i) {
        auto* c = dynamic_cast<const Collider*>(n.ComponentAt(i));
        if (c && Registered(*c)) ++own;
    }
    for (int i = 0; i < n.ChildCount(); ++i) own += Recount(*n.Child(i));
    return own;
}

// Every node below is checked as well as the root, so a wrong count is reported by its path even
// where two errors would cancel out higher up.
void ExpectCountsRight(const Node& n, const std::string& when) {
    EXPECT_EQ(n.TrackedInSubtree(), Recount(n)) << n.Path() << " " << when;
    for (int i = 0; i < n.ChildCount(); ++i) ExpectCountsRight(*n.Child(i), when);
}

// Every registered collider's bounds are those of its node's place right now.
void ExpectBoundsRight(const Node& n, PhysicsWorld& physics, const std::string& when) {
    for (int i = 0; i < n.ComponentCount(); ++i) {
        auto* c = dynamic_cast<const Collider*>(n.ComponentAt(i));
        if (!c) continue;
        // An unregistered collider has no current bounds to compare, so it is passed over here;
        // the count check covers it.
        if (!Registered(*c)) continue;
        Aabb got = physics.BoundsOf(*c);
        // The wanted bounds are built from the node's present matrix and owe nothing to what the
        // physics world has stored.
        Aabb want = c->PlaceShape(n.LocalToWorld()).Bounds();
        EXPECT_NEAR(glm::length(got.Min - want.Min), 0, 1e-4f) << n.Path() << " " << when;
        EXPECT_NEAR(glm::length(got.Max - want.Max), 0, 1e-4f) << n.Path() << " " << when;
    }
    for (int i = 0; i < n.ChildCount(); ++i) ExpectBoundsRight(*n.Child(i), physics, when);
}

class SyncTest : public ::testing::Test {
protected:
    void Check(const std::string& when) {
        // Syncing comes first because the helpers read stored bounds, which may lag behind the
        // nodes until then.
        physics.SyncTransforms();
        for (Node* root : world.Roots()) {
            ExpectCountsRight(*root, when);
            ExpectBoundsRight(*root, physics, when);
        }
    }
    // Has to be declared before the reference below, whose initialiser asks it for the service.
    World world;
    PhysicsWorld& physics = world.GetService<PhysicsWorld>();
};

TEST_F(SyncTest, CollidersFollowEveryChangeOfTheirTree) {
    struct Case {
        const char* Name;
        // The collider pointer is passed by reference so that a change which destroys the collider
        // can clear the caller's copy.
        std::function<void(World&, Node& a, Node& b, Node& leaf, BoxCollider*& box)> Change;
    };
    // a -> mid -> leaf (the collider), b another root; the change, then a move of both roots.
    const Case cases[] = {
        {"the grandparent moves", [](World&, Node& a, Node&, Node&, BoxCollider*&) { a.SetPosition({4, 0, 0}); }},
        {"the grandparent turns and scales",
         [](World&, Node& a, Node&, Node&, BoxCollider*&) {
             a.SetEulerAngles({0, 35, 0});
             a.SetLocalScale({2, 1, 3});
         }},
        {"the leaf goes under another root", [](World&, Node&, Node& b, Node& leaf, BoxCollider*&) { leaf.SetParent(&b); }},
        {"the leaf goes under another root, keeping its local place",
         [](World&, Node&, Node& b, Node& leaf, BoxCollider*&) { leaf.SetParent(&b, false); }},
        {"the leaf becomes a root", [](World&, Node&, Node&, Node& leaf, BoxCollider*&) { leaf.SetParent(nullptr); }},
        {"the middle node goes under the other root",
         [](World&, Node&, Node& b, Node& leaf, BoxCollider*&) { leaf.Parent()->SetParent(&b); }},
        {"the collider is disabled",
         [](World&, Node&, Node&, Node&, BoxCollider*& box) { box->SetEnabled(false); }},
        {"the collider is disabled, then enabled after a move",
         [](World&, Node& a, Node&, Node&, BoxCollider*& box) {
             box->SetEnabled(false);
             // The move happens while the collider is unregistered, so enabling it must take the
             // node's present place and not the bounds from before.
             a.SetPosition({-3, 0, 1});
             box->SetEnabled(true);
         }},
        {"the leaf's node is deactivated", [](World&, Node&, Node&, Node& leaf, BoxCollider*&) { leaf.SetActive(false); }},
        {"the collider is destroyed",
         [](World& w, Node&, Node&, Node&, BoxCollider*& box) {
             w.Destroy(*box);
             // Cleared before the step so that the ray check at the end does not touch a destroyed
             // collider.
             box = nullptr;
             w.Step(0.02f);
         }},
        {"a second collider joins an empty branch of the other root",
         [](World& w, Node&, Node& b, Node&, BoxCollider*&) {
             // Neither the branch nor the other root held a collider before, so the new one must
             // raise the count on every node up to the root.
             Node* branch = w.CreateNode("branch", &b);
             Node* twig = w.CreateNode("twig", branch);
             twig->SetLocalPosition({0, 2, 0});
             twig->AddComponent<BoxCollider>();
         }},
        {"the collider's subtree is destroyed",
         [](World& w, Node&, Node&, Node& leaf, BoxCollider*& box) {
             // The middle node is destroyed and takes the leaf with it; clearing the pointer also
             // keeps the later code away from the leaf.
             w.Destroy(*leaf.Parent());
             box = nullptr;
             w.Step(0.02f);
         }},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own, and its physics service is used directly, so cases
        // cannot affect one another.
        World w;
        PhysicsWorld& p = w.GetService<PhysicsWorld>();
        Node* a = w.CreateNode("a");
        Node* mid = w.CreateNode("mid", a);
        Node* leaf = w.CreateNode("leaf", mid);
        Node* b = w.CreateNode("b");
        b->SetPosition({10, 0, 0});
        mid->SetLocalPosition({0, 0, 2});
        leaf->SetLocalPosition({1, 0, 0});
        BoxCollider* box = leaf->AddComponent<BoxCollider>();
        // Settles the starting state, so that the next sync has only the change to deal with.
        p.SyncTransforms();
        c.Change(w, *a, *b, *leaf, box);
        p.SyncTransforms();
        for (Node* root : w.Roots()) {
            ExpectCountsRight(*root, c.Name);
            ExpectBoundsRight(*root, p, c.Name);
        }
        // The second move exposes counts left wrong by the change: a subtree wrongly counted as 0
        // would be passed over and its bounds would stay behind. World space keeps the shift the
        // same even where the root was turned or scaled.
        a->Translate({0, 0, 5}, Space::World);
        b->Translate({0, 1, 0}, Space::World);
        p.SyncTransforms();
        for (Node* root : w.Roots()) {
            ExpectCountsRight(*root, std::string(c.Name) + ", then the roots move");
            ExpectBoundsRight(*root, p, std::string(c.Name) + ", then the roots move");
        }
        // The leaf is read only when the collider pointer is still set, which in these cases also
        // means that its node still exists.
        if (box && box->IsActiveAndEnabled()) {
            RaycastHit hit;
            Vec3 centre = leaf->Position();
            // The ray starts 5 above the leaf and ends 5 below it, so it passes through the
            // collider's centre wherever the case has put it.
            EXPECT_TRUE(p.Raycast(centre + Vec3(0, 5, 0), {0, -1, 0}, 10, ~0, QueryTriggerInteraction::Collide, &hit))
                << c.Name;
            EXPECT_EQ(hit.Collider, box) << c.Name;
        }
    }
}

TEST_F(SyncTest, ASubtreeWithoutCollidersMovesWithoutRefilingAnything) {
    Node* town = world.CreateNode("town");
    for (int i = 0; i < 50; ++i) world.CreateNode("house", town)->SetLocalPosition({float(i), 0, 0});
    Node* stop = world.CreateNode("stop");
    stop->AddComponent<BoxCollider>();
    physics.SyncTransforms();
    EXPECT_EQ(town->TrackedInSubtree(), 0);
    EXPECT_EQ(stop->TrackedInSubtree(), 1);
    // Taken after the first sync, so the filing of the new collider is not counted.
    std::uint64_t before = physics.RefiledCount();
    town->Translate({1, 0, 0});
    // The children are moved one by one as well, so the sync faces 51 moved nodes and still must
    // refile nothing.
    for (int i = 0; i < town->ChildCount(); ++i) town->Child(i)->Translate({0, 1, 0});
    physics.SyncTransforms();
    EXPECT_EQ(physics.RefiledCount(), before);
    stop->Translate({1, 0, 0});
    physics.SyncTransforms();
    // Shows that the counter does react: one moved collider adds exactly one.
    EXPECT_EQ(physics.RefiledCount(), before + 1);
}

// Random edits of a small forest, checked after each: the counts and bounds never drift.
TEST_F(SyncTest, RandomEditsKeepCountsAndBoundsRight) {
    std::mt19937 random(13);
    // None of the edits destroys a node, so these pointers stay valid throughout the test.
    std::vector<Node*> nodes;
    for (int i = 0; i < 24; ++i) {
        // A parent is picked only from nodes made earlier, so no cycle can arise here. The first
        // node is a root, and about a quarter of the later ones are too.
        Node* parent = nodes.empty() || random() % 4 == 0 ? nullptr : nodes[random() % nodes.size()];
        nodes.push_back(world.CreateNode("n" + std::to_string(i), parent));
        nodes.back()->SetLocalPosition({float(random() % 7), 0, float(random() % 7)});
    }
    auto any = [&] { return nodes[random() % nodes.size()]; };
    for (int step = 0; step < 400; ++step) {
        Node* n = any();
        std::string what;
        switch (random() % 6) {
        case 0:
            what = "move " + n->Name();
            // The x step is -1, 0 or 1 while z goes up by 1, so the node moves every time.
            n->Translate({float(random() % 3) - 1, 0, 1});
            break;
        case 1:
            what = "turn " + n->Name();
            n->Rotate({0, float(random() % 90), 0});
            break;
        case 2: {
            Node* parent = random() % 5 == 0 ? nullptr : any();
            what = "parent " + n->Name() + " to " + (parent ? parent->Name() : std::string("none"));
            n->SetParent(parent, random() % 2 == 0); // a cycle is refused, which is fine too
            break;
        }
        case 3:
            what = "collider on " + n->Name();
            // Nothing prevents a repeat on the same node, so a node may come to hold several
            // colliders, and its count must include each registered one.
            n->AddComponent<BoxCollider>();
            break;
        case 4:
            // A node without a collider is left unchanged and the description stays empty; the
            // check still runs.
            if (auto* box = n->GetComponent<BoxCollider>()) {
                what = "collider on " + n->Name() + " switched";
                box->SetEnabled(!box->Enabled());
            }
            break;
        case 5:
            what = "activate " + n->Name();
            // Flips the node's own flag, which can register or unregister colliders throughout the
            // subtree at once.
            n->SetActive(!n->ActiveSelf());
            break;
        }
        Check("after step " + std::to_string(step) + ": " + what);
        // Stops at the first bad step, because an error carried forward would fill the later steps
        // with repeats of it.
        if (HasFailure()) return;
    }
}

} // namespace
