/*
 * Moves a node through a table of transform calls and checks that the world's watcher hears about
 * that node and no other. Each case builds a fresh World, registers a watcher, makes one move,
 * then removes the watcher and moves again to check for silence.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Physics only re-reads nodes the world reports: every way of moving a node must report it.
TEST(TransformWatch, EveryTransformChangeIsReported) {
    struct Case {
        const char* Name;
        std::function<void(Node&, Node&)> Move; // (node, another root)
    };
    const Case cases[] = {
        {"local position", [](Node& n, Node&) { n.SetLocalPosition({1, 0, 0}); }},
        {"position", [](Node& n, Node&) { n.SetPosition({1, 0, 0}); }},
        {"local rotation", [](Node& n, Node&) { n.SetLocalRotation(FromEuler({0, 30, 0})); }},
        {"rotation", [](Node& n, Node&) { n.SetRotation(FromEuler({0, 30, 0})); }},
        {"local euler angles", [](Node& n, Node&) { n.SetLocalEulerAngles({0, 30, 0}); }},
        {"euler angles", [](Node& n, Node&) { n.SetEulerAngles({0, 30, 0}); }},
        {"local scale", [](Node& n, Node&) { n.SetLocalScale({2, 2, 2}); }},
        {"translate", [](Node& n, Node&) { n.Translate({0, 0, 1}); }},
        {"rotate", [](Node& n, Node&) { n.Rotate({0, 10, 0}); }},
        {"look at", [](Node& n, Node&) { n.LookAt({5, 0, 5}); }},
        {"parent, keeping the world place", [](Node& n, Node& other) { n.SetParent(&other, true); }},
        {"parent, keeping the local place", [](Node& n, Node& other) { n.SetParent(&other, false); }},
    };
    for (const Case& c : cases) {
        World world;
        Node* n = world.CreateNode("n");
        Node* other = world.CreateNode("other");
        // Placed before the watcher is registered, so this move is not recorded. The offset of 3
        // makes both parenting cases real changes: keeping the world place turns n's local x into
        // -3, while keeping the local place moves n to world x 3.
        other->SetLocalPosition({3, 0, 0});
        std::vector<Node*> reported;
        int id = world.AddTransformWatcher([&](Node& node) { reported.push_back(&node); });
        c.Move(*n, *other);
        EXPECT_FALSE(reported.empty()) << c.Name;
        // Repeated reports of n are accepted; a report naming another node, such as the new
        // parent, fails.
        for (Node* r : reported) EXPECT_EQ(r, n) << c.Name;
        world.RemoveTransformWatcher(id);
        reported.clear();
        // x = 7 differs from where any case leaves n, so silence here comes from the removal and
        // not from an unchanged value.
        n->SetLocalPosition({7, 0, 0});
        EXPECT_TRUE(reported.empty()) << c.Name << ": removed watchers hear nothing";
    }
}

} // namespace
