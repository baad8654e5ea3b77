/*
 * Steps small worlds of box and sphere colliders and compares the enter and exit calls their nodes
 * receive with an expected log. Listener components append one string per call to a shared list,
 * and Mover components add their updates to the same list, so order across nodes can be checked.
 * Body builds a root node with a collider and, if asked, a listener, while Frames runs the steps
 * in which overlaps are found and told. Tests usually clear the list between phases, so that a
 * later comparison sees only new events. Some use a World of their own per table row instead of
 * the fixture's.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerReceiver.h"

using namespace engine;

namespace {

// Global because the listeners and movers live inside a World and share no other object with the
// test body. SetUp empties it, since it outlives each fixture.
std::vector<std::string> events;

// Writes "self<other" on enter and "self>other" on exit; may act inside the callback.
class Listener : public Component, public TriggerReceiver {
public:
    ENGINE_COMPONENT(Listener)
    explicit Listener(std::string label = "") : label(std::move(label)) {}
    // Optional hook, run after the event is logged. A callback that disables or destroys something
    // therefore still leaves its own enter in the list.
    std::function<void(Collider&)> OnEnter;

    void OnTriggerEnter(Collider& other) override {
        events.push_back(Label() + "<" + other.GetNode().Name());
        if (OnEnter) OnEnter(other);
    }
    void OnTriggerExit(Collider& other) override { events.push_back(Label() + ">" + other.GetNode().Name()); }

private:
    // An empty label falls back to the node's name. Explicit labels tell apart several listeners
    // on one node, which would otherwise log identical strings.
    std::string Label() const { return label.empty() ? GetNode().Name() : label; }
    std::string label;
};

// Moves its node each frame and notes its update, to check that events come after updates.
class Mover : public Component {
public:
    ENGINE_COMPONENT(Mover)
    Vec3 Velocity{0, 0, 0};

protected:
    void Update() override {
        events.push_back(GetNode().Name() + ".Update");
        // 0.02 repeats the step length used by Frames, so Velocity reads as units per second: 10
        // moves the node 0.2 a frame.
        GetNode().Translate(Velocity * 0.02f, Space::World);
    }
};

class TriggerTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }

    // Creates a root node and places it before its collider is added, so the first step already
    // sees it at the given position. Default boxes reach 0.5 from their centre, so two of them on
    // one axis overlap when their centres are less than 1 apart.
    Node* Body(const std::string& name, Vec3 position, bool trigger, bool sphere = false, bool listens = true) {
        Node* n = world.CreateNode(name);
        n->SetPosition(position);
        if (sphere) {
            n->AddComponent<SphereCollider>()->SetIsTrigger(trigger);
        } else {
            n->AddComponent<BoxCollider>()->SetIsTrigger(trigger);
        }
        if (listens) n->AddComponent<Listener>();
        return n;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(0.02f);
    }

    World world;
};

TEST_F(TriggerTest, EnterReachesBothSidesOncePerPair) {
    Node* bus = Body("bus", {0, 0, 0}, true);
    Body("road", {0.5f, 0, 0}, false);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bus<road", "road<bus"}));
    events.clear();
    // Still overlapping, moving inside: no second enter.
    for (int i = 0; i < 5; ++i) {
        // Five moves of 0.05 bring the bus to x = 0.25, still well within reach of the road at
        // 0.5.
        bus->Translate({0.05f, 0, 0}, Space::World);
        Frames(1);
    }
    EXPECT_TRUE(events.empty());
}

// Runs the four combinations of trigger flags on two overlapping spheres. One trigger is enough
// for a pair, and a pair gives two events, one per side.
TEST_F(TriggerTest, PairsNeedATrigger) {
    struct Case {
        bool ATrigger;
        bool BTrigger;
        bool Fires;
    };
    const Case cases[] = {{true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
    for (const Case& c : cases) {
        World local;
        // Cleared after the previous row's World has gone, so nothing left from that row counts in
        // this one.
        events.clear();
        for (auto [name, trigger, x] : {std::tuple{"a", c.ATrigger, 0.0f}, std::tuple{"b", c.BTrigger, 0.5f}}) {
            Node* n = local.CreateNode(name);
            n->SetPosition({x, 0, 0});
            n->AddComponent<SphereCollider>()->SetIsTrigger(trigger);
            n->AddComponent<Listener>();
        }
        local.Step(0.02f);
        EXPECT_EQ(events.size(), c.Fires ? 2u : 0u) << c.ATrigger << c.BTrigger;
    }
}

TEST_F(TriggerTest, LeavingThenMeetingAgainFiresAgain) {
    Node* bus = Body("bus", {0, 0, 0}, true);
    Body("student", {0.5f, 0, 0}, true, true);
    Frames(1);
    // At x = 5 the bus is far from the student, so the pair ends and both sides get an exit.
    // Coming back must count as a new pair with a second enter.
    bus->SetPosition({5, 0, 0});
    Frames(1);
    bus->SetPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bus<student", "student<bus", "bus>student", "student>bus",
                                                "bus<student", "student<bus"}));
}

TEST_F(TriggerTest, MovingIntoAStaticTriggerAndParentsCarryChildren) {
    Body("school", {10, 0, 0}, true);
    Node* bus = world.CreateNode("bus");
    Node* body = world.CreateNode("body", bus);
    body->SetLocalPosition({0, 0, 0});
    body->AddComponent<BoxCollider>();
    body->AddComponent<Listener>();
    Frames(1);
    // The body starts 10 away from the school, so the first step only files both colliders.
    EXPECT_TRUE(events.empty());
    // Stops at the first event. Half-unit moves reach 9.0 after 18 rounds, where the faces meet at
    // 9.5, and 9.5 after 19, where they overlap. The limit of 20 ends the loop if no event comes.
    for (int i = 0; i < 20 && events.empty(); ++i) {
        bus->Translate({0.5f, 0, 0}, Space::World); // the parent moves; the child collider with it
        Frames(1);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"body<school", "school<body"}));
    EXPECT_NEAR(bus->Position().x, 9.5f, 1e-4f); // strictly overlapping, not just touching at 9
}

// Takes a student out of an overlap in three ways and puts it back. Leaving this way drops the
// pair without an exit call, unlike moving apart, yet the return is a new enter for both sides.
TEST_F(TriggerTest, DisabledCollidersAndInactiveNodesLeaveTheirPairs) {
    struct Case {
        const char* Name;
        std::function<void(Node&)> Leave;
        std::function<void(Node&)> Return;
    };
    const Case cases[] = {
        {"collider disabled", [](Node& n) { n.GetComponent<Collider>()->SetEnabled(false); },
         [](Node& n) { n.GetComponent<Collider>()->SetEnabled(true); }},
        {"node deactivated", [](Node& n) { n.SetActive(false); }, [](Node& n) { n.SetActive(true); }},
        {"parent deactivated", [](Node& n) { n.Parent()->SetActive(false); },
         [](Node& n) { n.Parent()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        World local;
        events.clear();
        Node* zone = local.CreateNode("zone");
        zone->AddComponent<BoxCollider>()->SetIsTrigger(true);
        zone->AddComponent<Listener>();
        Node* holder = local.CreateNode("holder");
        Node* student = local.CreateNode("student", holder);
        student->AddComponent<BoxCollider>();
        student->AddComponent<Listener>();
        local.Step(0.02f);
        EXPECT_EQ(events.size(), 2u) << c.Name;
        c.Leave(*student);
        local.Step(0.02f);
        // The second step checks that the dropped pair is not reported late.
        local.Step(0.02f);
        EXPECT_EQ(events.size(), 2u) << c.Name << ": no events while away, no exit either";
        c.Return(*student);
        local.Step(0.02f);
        // The side that changed hears first.
        EXPECT_EQ(events, (std::vector<std::string>{"zone<student", "student<zone", "student<zone", "zone<student"}))
            << c.Name;
    }
}

TEST_F(TriggerTest, NothingForCollidersThatStartDisabledOrInactive) {
    Node* zone = Body("zone", {0, 0, 0}, true);
    // Disabled before any step has run, so this collider has not been in a pair yet.
    zone->GetComponent<Collider>()->SetEnabled(false);
    Node* parent = world.CreateNode("parent");
    parent->SetActive(false);
    Node* student = world.CreateNode("student", parent);
    student->AddComponent<SphereCollider>()->SetIsTrigger(true);
    student->AddComponent<Listener>();
    Body("bus", {0.2f, 0, 0}, false);
    Frames(2);
    EXPECT_TRUE(events.empty());
    // Only the bus counts: the zone's collider is disabled and the student sits under an inactive
    // parent. The count covers colliders taking part, not those that exist.
    EXPECT_EQ(world.GetService<PhysicsWorld>().ColliderCount(), 1);
}

// Checks that a pair is looked at again between telling its first side and its second, so a change
// made in the first callback takes effect at once.
TEST_F(TriggerTest, DisablingTheOtherInsideTheCallbackEndsThePairAtOnce) {
    // The bus touches a student and turns the student's volume off, as boarding does.
    Node* bus = Body("bus", {0, 0, 0}, true);
    Node* student = Body("student", {0.5f, 0, 0}, true);
    Body("road", {-0.5f, 0, 0}, true);
    bus->GetComponent<Listener>()->OnEnter = [](Collider& other) {
        if (other.GetNode().Name() == "student") other.SetEnabled(false);
    };
    Frames(1);
    // The student hears nothing: its collider left the pair before its side was told.
    EXPECT_EQ(std::count(events.begin(), events.end(), "student<bus"), 0);
    // Counts are used instead of a full list, which leaves the order of the bus's two pairs open.
    EXPECT_EQ(std::count(events.begin(), events.end(), "bus<student"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "bus<road"), 1);
    EXPECT_FALSE(student->GetComponent<Collider>()->Enabled());
    events.clear();
    // The bus still overlaps the road, so silence shows both that no second enter comes and that
    // the student's ended pair sends no exit.
    Frames(2);
    EXPECT_TRUE(events.empty());
}

// Destroys each neighbour from inside the bus's enter call. Box c also overlaps a and b, but those
// pairs stay silent because their nodes are already leaving by then.
TEST_F(TriggerTest, DestroyingTheOtherNodeInsideTheCallbackIsSafe) {
    Node* bus = Body("bus", {0, 0, 0}, true);
    Body("a", {0.5f, 0, 0}, true);
    Body("b", {-0.5f, 0, 0}, true);
    Body("c", {0, 0.5f, 0}, true);
    bus->GetComponent<Listener>()->OnEnter = [this](Collider& other) {
        // The collider is still referred to on the next line, so Destroy must not free the object
        // at once; destruction has to wait until the callback has returned.
        world.Destroy(other.GetNode());
        world.Destroy(other); // twice over: the node and the collider
    };
    Frames(1);
    // Each pair told the bus and stopped there: the other side was on its way out.
    EXPECT_EQ(events, (std::vector<std::string>{"bus<a", "bus<b", "bus<c"}));
    EXPECT_EQ(world.RootCount(), 1);
    EXPECT_EQ(world.GetService<PhysicsWorld>().ColliderCount(), 1);
    events.clear();
    // Moves the bus away from where its neighbours were: pairs kept by mistake would show up as
    // exits.
    bus->SetPosition({3, 0, 0});
    Frames(2);
    EXPECT_TRUE(events.empty());
}

// Here the listener's own node goes while its callback is still running. Boxes a and b only touch
// at x = 0, so the bus is the one partner each has.
TEST_F(TriggerTest, ReceiverDestroyingItselfOrItsNodeInsideTheCallback) {
    Node* bus = Body("bus", {0, 0, 0}, true);
    Node* a = Body("a", {0.5f, 0, 0}, true);
    Body("b", {-0.5f, 0, 0}, true);
    a->GetComponent<Listener>()->OnEnter = [this, a](Collider&) { world.Destroy(*a); };
    // The node is already active, so this changes nothing; it puts a harmless state call in the
    // middle of the event delivery.
    bus->GetComponent<Listener>()->OnEnter = [](Collider& other) { other.GetNode().SetActive(true); };
    Frames(2);
    EXPECT_EQ(std::count(events.begin(), events.end(), "bus<b"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "b<bus"), 1);
    // The bus and b remain; a is gone.
    EXPECT_EQ(world.RootCount(), 2);
}

TEST_F(TriggerTest, EventsComeAfterTheFramesUpdates) {
    Node* bus = Body("bus", {-1.6f, 0, 0}, true);
    bus->AddComponent<Mover>()->Velocity = {10, 0, 0}; // 0.2 a frame
    Node* road = Body("road", {0, 0, 0}, false);
    // With zero velocity this Mover only logs, which shows that the events wait for the updates of
    // both nodes and not just the bus's.
    road->AddComponent<Mover>();
    Frames(4);
    // Frame 3 moves the bus to x = -1.0 (touching), frame 4 to -0.8: the enter follows frame 4's
    // updates, in the same frame.
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        expected.push_back("bus.Update");
        expected.push_back("road.Update");
    }
    expected.push_back("bus<road");
    expected.push_back("road<bus");
    EXPECT_EQ(events, expected);
}

TEST_F(TriggerTest, ShapeAndTriggerFlagChangesAreNoticed) {
    Node* bus = Body("bus", {0, 0, 0}, true);
    Body("road", {2, 0, 0}, false);
    Frames(1);
    EXPECT_TRUE(events.empty());
    // The half width grows from 0.5 to 2, past the road's near face at 1.5. No node has moved, so
    // the shape change alone must cause a new look at the pair.
    bus->GetComponent<BoxCollider>()->SetSize({4, 1, 1});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bus<road", "road<bus"}));
    events.clear();
    bus->GetComponent<Collider>()->SetIsTrigger(false); // two solid colliders make no pair
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bus>road", "road>bus"}));
}

TEST_F(TriggerTest, SpheresAndTurnedBoxes) {
    // A long box turned a quarter lies along z and reaches a sphere it would miss unturned.
    Node* bar = Body("bar", {0, 0, 0}, true);
    bar->GetComponent<BoxCollider>()->SetSize({6, 0.5f, 0.5f});
    Body("ball", {0, 0, 2.5f}, false, true);
    Frames(1);
    EXPECT_TRUE(events.empty());
    // The bar's half length is 3. Unturned it lies along x and is only 0.25 deep in z; turned, it
    // reaches z = 3 and takes in the ball's centre at 2.5.
    bar->SetEulerAngles({0, 90, 0});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bar<ball", "ball<bar"}));
}

// Two enabled listeners on one node both hear the event, in the order they were added. The road
// has no listener, so its side adds nothing.
TEST_F(TriggerTest, EveryReceiverOnTheNodeHearsButNotDisabledOnes) {
    Node* bus = Body("bus", {0, 0, 0}, true, false, false);
    bus->AddComponent<Listener>("first");
    bus->AddComponent<Listener>("second");
    bus->AddComponent<Listener>("off")->SetEnabled(false);
    Body("road", {0.5f, 0, 0}, false, false, false);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"first<road", "second<road"}));
}

// Counts how many colliders are filed again per step, to keep the cost tied to what moved and not
// to the size of the scene.
TEST_F(TriggerTest, StillCollidersAreNotReadAgain) {
    Node* town = world.CreateNode("town");
    for (int i = 0; i < 200; ++i) {
        Node* piece = world.CreateNode("piece", town);
        // Lays 200 pieces out in 10 rows of 20, spaced 3 apart, so that unit boxes leave gaps of
        // 2.
        piece->SetLocalPosition({static_cast<float>(i % 20) * 3, 0, static_cast<float>(i / 20) * 3});
        piece->AddComponent<BoxCollider>()->SetIsTrigger(true);
    }
    Node* bus = Body("bus", {1.5f, 0, 0}, false);
    Frames(1);
    PhysicsWorld& physics = world.GetService<PhysicsWorld>();
    // Read after the first step, which files every collider once; only later work is counted.
    std::uint64_t before = physics.RefiledCount();
    for (int i = 0; i < 10; ++i) {
        bus->Translate({0.3f, 0, 0}, Space::World);
        town->Child(5)->SetLocalPosition(town->Child(5)->LocalPosition()); // set, but not moved
        Frames(1);
    }
    EXPECT_EQ(physics.RefiledCount() - before, 10u); // the bus alone, once a step
    town->SetPosition({0, 0, 1}); // moving the town moves every piece
    Frames(1);
    // The earlier 10 plus the 200 pieces carried by their parent. The bus stands still in this
    // step and adds none.
    EXPECT_EQ(physics.RefiledCount() - before, 210u);
}

} // namespace

namespace {

// Follows a collider's place through destruction and reuse. Destroying a partner ends the pair
// without an exit, so the log holds enters only.
TEST_F(TriggerTest, DestroyedCollidersLeaveTheirPairsAndTheirPlaceIsTakenCleanly) {
    Node* zone = Body("zone", {0, 0, 0}, true);
    Node* doomed = Body("doomed", {0.5f, 0, 0}, false);
    world.Destroy(*doomed); // asked before the step: the step already leaves it out
    Frames(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(world.GetService<PhysicsWorld>().ColliderCount(), 1);

    Node* student = Body("student", {0.5f, 0, 0}, false);
    Frames(1);
    world.Destroy(*student);
    Frames(1);
    // A newcomer takes the freed place in the physics world; it inherits no pair.
    Body("newcomer", {-0.5f, 0, 0}, false);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"student<zone", "zone<student", "newcomer<zone", "zone<newcomer"}));
    // The zone now spans -0.3 to 0.7 and the newcomer -1 to 0, so the pair holds.
    zone->SetPosition({0.2f, 0, 0}); // still overlapping the newcomer: nothing new
    Frames(1);
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(TriggerTest, ManyMovesBetweenStepsAreStillNoticed) {
    // More moves than the physics world lists one by one: it then compares every collider.
    Body("school", {10, 0, 0}, true);
    Node* bus = Body("bus", {0, 0, 0}, false);
    Node* scenery = world.CreateNode("scenery");
    Frames(1);
    // The scenery has no collider; its moves only fill the list of reports. The bus moves last, so
    // its report would be the one lost if the list were simply cut off.
    for (int i = 0; i < 20000; ++i) scenery->SetPosition({static_cast<float>(i), 0, 0});
    bus->SetPosition({9.5f, 0, 0});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bus<school", "school<bus"}));
}

} // namespace

namespace {

TEST_F(TriggerTest, VolumesFarLargerThanACellPairLikeAnyOther) {
    Node* town = Body("town", {0, 0, 0}, true);
    // The box reaches 100 each way along x and z, so the bus at (90, -90) and the sphere at (-50,
    // 50) both start inside.
    town->GetComponent<BoxCollider>()->SetSize({200, 1, 200});
    Node* bus = Body("bus", {90, 0, -90}, false);
    Node* other = Body("other", {-50, 0, 50}, false, true);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"town<bus", "bus<town", "town<other", "other<town"}));
    events.clear();
    // The bus now spans x 100.5 to 101.5, just past the town's edge at 100.
    bus->SetPosition({101, 0, -90});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bus>town", "town>bus"}));
    events.clear();
    world.Destroy(*other);
    town->SetPosition({0, 0, 5}); // a big volume moving: every neighbour looked at again
    // The town now covers z -95 to 105, so the bus at (99, -90) is inside again. The destroyed
    // sphere gives no exit and must not appear in the list.
    bus->SetPosition({99, 0, -90});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"town<bus", "bus<town"}));
}

} // namespace
