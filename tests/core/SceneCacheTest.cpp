// The lists and matrices the world keeps between frames must read as a fresh walk would.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// The label stands for the component in these tests, so two lists can be compared by content and
// order without comparing pointers.
class Tagged : public Component {
public:
    ENGINE_COMPONENT(Tagged)
    explicit Tagged(std::string label = "") : Label(std::move(label)) {}
    std::string Label;
};

// The reference answer: roots in index order, then the components of each root's subtree. An
// inactive root is passed over whole.
std::vector<std::string> Walked(const World& world) {
    std::vector<std::string> labels;
    for (int r = 0; r < world.RootCount(); ++r) {
        if (!world.Root(r)->ActiveInHierarchy()) continue;
        for (Tagged* t : world.Root(r)->GetComponentsInChildren<Tagged>(false)) labels.push_back(t->Label);
    }
    return labels;
}

std::vector<std::string> Kept(const World& world) {
    std::vector<std::string> labels;
    for (Tagged* t : *world.ActiveComponents<Tagged>()) labels.push_back(t->Label);
    return labels;
}

TEST(SceneCacheTest, KeptComponentListFollowsEveryChangeToTheTree) {
    World world;
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b");
    Node* a1 = world.CreateNode("a1", a);
    a->AddComponent<Tagged>("A");
    a1->AddComponent<Tagged>("A1");
    b->AddComponent<Tagged>("B");
    // Null until the second step assigns it. The lambdas capture by reference, so the later steps
    // see the node made by then; the steps must run in the order listed.
    Node* later = nullptr;
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"nothing", [] {}},
        {"a node with a component", [&] { later = world.CreateNode("c", b); later->AddComponent<Tagged>("C"); }},
        {"a second component on a node", [&] { a1->AddComponent<Tagged>("A1b"); }},
        {"deactivating a subtree", [&] { a->SetActive(false); }},
        {"activating it again", [&] { a->SetActive(true); }},
        {"moving a node under another", [&] { a1->SetParent(later); }},
        {"moving it back to the root", [&] { a1->SetParent(nullptr); }},
        {"reordering siblings", [&] { b->SetSiblingIndex(0); }},
        {"destroying a component", [&] { world.Destroy(*b->GetComponent<Tagged>()); world.Step(0.01f); }},
        {"destroying a node", [&] { world.Destroy(*later); world.Step(0.01f); }},
    };
    for (const auto& [what, step] : steps) {
        Kept(world); // read, so the next read must notice the change
        step();
        EXPECT_EQ(Kept(world), Walked(world)) << "after " << what;
    }
    // What the steps add up to: a1 ends as a root behind b and a, carrying A1 and A1b. B is
    // destroyed as a component, and C goes with its node, so the order left is a's A, then A1 and
    // A1b.
    EXPECT_EQ(Kept(world), (std::vector<std::string>{"A", "A1", "A1b"}));
}

TEST(SceneCacheTest, KeptListStaysValidForItsReaderWhileTheTreeChanges) {
    World world;
    world.CreateNode("a")->AddComponent<Tagged>("A");
    // A reader's list is a snapshot: the second component must not grow it to two or disturb its
    // first entry, while a new request sees both.
    auto held = world.ActiveComponents<Tagged>();
    world.CreateNode("b")->AddComponent<Tagged>("B");
    ASSERT_EQ(held->size(), 1u);
    EXPECT_EQ(held->front()->Label, "A");
    EXPECT_EQ(world.ActiveComponents<Tagged>()->size(), 2u);
}

// The reference matrix, multiplied afresh with the parent on the left: for a leaf it is (top *
// middle) * leaf. A node without a parent ends the recursion with its local matrix alone.
Mat4 Chain(const Node& node) {
    return node.Parent() ? Chain(*node.Parent()) * node.LocalMatrix() : node.LocalMatrix();
}

TEST(SceneCacheTest, KeptWorldMatrixFollowsEveryMoveAbove) {
    World world;
    Node* top = world.CreateNode("top");
    Node* middle = world.CreateNode("middle", top);
    Node* leaf = world.CreateNode("leaf", middle);
    Node* other = world.CreateNode("other");
    other->SetLocalPosition({5, 0, -2});
    leaf->SetLocalPosition({0, 1, 0});
    // Each step starts from the pose the last one left. By the final step middle is a root, so
    // moving top must change neither middle nor leaf.
    const std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"the top moves", [&] { top->SetLocalPosition({3, 0, 0}); }},
        {"the middle turns", [&] { middle->SetLocalEulerAngles({0, 90, 0}); }},
        {"the top scales", [&] { top->SetLocalScale({2, 2, 2}); }},
        {"the leaf moves in the world", [&] { leaf->SetPosition({1, 2, 3}); }},
        {"the middle changes parent, keeping its place", [&] { middle->SetParent(other, true); }},
        {"the middle's new parent moves", [&] { other->Translate({0, 4, 0}, Space::World); }},
        {"the middle changes parent, keeping its local place", [&] { middle->SetParent(nullptr, false); }},
        {"the old top moves and no longer carries it", [&] { top->SetLocalPosition({-9, 0, 0}); }},
    };
    for (const auto& [what, step] : steps) {
        (void)leaf->LocalToWorld(); // keep every matrix on the chain
        (void)other->LocalToWorld();
        step();
        // All four nodes are compared, not just the one that moved, so a matrix left stale below a
        // change shows up, as does one that changed without cause.
        for (const Node* n : {top, middle, leaf, other}) {
            EXPECT_EQ(n->LocalToWorld(), Chain(*n)) << n->Name() << " after " << what;
        }
    }
}

} // namespace
