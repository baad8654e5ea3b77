/*
 * Loads prefab files from a throwaway content folder, instantiates them and checks the node trees,
 * references, callbacks and error lines that result. Three component types are registered before
 * each test: Walker with fields of many kinds and an event, Follower with a setter-backed
 * reference, and Marker with no fields at all. Walker's callbacks append to the shared list calls,
 * so a test can compare their order as plain text. Other tests start from live nodes, copying them
 * with Instantiate or turning them back into JSON with WritePrefab.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentEvent.h"
#include "engine/content/Prefab.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "tests/content/ContentFolder.h"

using namespace engine;

namespace {

// Shared by every Walker and filled from callbacks that run inside Instantiate, so it lives
// outside the fixture. SetUp empties it, or entries of one test would show up in the next.
std::vector<std::string> calls;

class Walker : public Component {
public:
    ENGINE_COMPONENT(Walker)
    float speed = 1;
    std::string label = "w";
    Ref<Node> target;
    Ref<Walker> buddy;
    std::vector<int> stops;
    ContentEvent onArrive;
    int order = 0;
    // What Awake saw: fields and references must be in place before creation callbacks.
    std::string seenAtAwake;

    // The order comes from a field so that a prefab can set it, which means the field must be
    // filled in before the creation callbacks are sorted.
    int ExecutionOrder() const override { return order; }
    void Arrive() { calls.push_back(label + ".Arrive"); }

    static void RegisterType() {
        // The names given here are the ones that prefab files and event bindings use. seenAtAwake
        // is not among them, so a file cannot set it.
        ComponentRegistry::Register<Walker>("Walker")
            .Field("speed", &Walker::speed)
            .Field("label", &Walker::label)
            .Field("target", &Walker::target)
            .Field("buddy", &Walker::buddy)
            .Field("stops", &Walker::stops)
            .Field("onArrive", &Walker::onArrive)
            .Field("order", &Walker::order)
            .Method("Arrive", &Walker::Arrive);
    }

protected:
    void Awake() override {
        calls.push_back(label + ".Awake");
        // Speed 4 with target Seat and buddy door gives "4 target=Seat buddy=door"; an unset
        // reference adds nothing.
        seenAtAwake = std::to_string(static_cast<int>(speed)) + (target ? " target=" + target->Name() : "") +
                      (buddy ? " buddy=" + buddy->label : "");
    }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
};

// A setter-backed field holding a reference: the setter must see the resolved node.
class Follower : public Component {
public:
    ENGINE_COMPONENT(Follower)
    std::string leaderName;
    static void RegisterType() {
        ComponentRegistry::Register<Follower>("Follower")
            .Property<Ref<Node>>(
                "leader", [](const Follower& f) { return f.leader; },
                [](Follower& f, Ref<Node> v) {
                    f.leader = v;
                    // The name is taken once, at the moment of the call, so a setter that ran
                    // before the reference was resolved would leave it empty.
                    f.leaderName = v ? v->Name() : "";
                });
    }

private:
    Ref<Node> leader;
};

class Marker : public Component {
public:
    ENGINE_COMPONENT(Marker)
    static void RegisterType() { ComponentRegistry::Register<Marker>("Marker"); }
};

class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Walker::RegisterType();
        Follower::RegisterType();
        Marker::RegisterType();
        // Layer names are kept outside the world, so names from an earlier test are dropped before
        // layer 8 gets the one busPrefab asks for.
        Layers::Reset();
        Layers::SetName(8, "Road");
    }
    // Declared before the world so that it outlives it: members are destroyed in reverse order,
    // and the cache is cleared and the files deleted once the world is gone.
    testcontent::ContentFolder content;
    World world;
};

// Node paths start at the prefab's root, whichever component holds them: the Door's "." means Bus,
// and Bus reaches the seat as "Door/Seat". The layer is given once by name and once by number, and
// both mean 8.
const char* busPrefab = R"({
  "name": "Bus", "tag": "Player", "layer": "Road", "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [
    {"type": "Walker", "label": "bus", "speed": 4, "target": "Door/Seat", "buddy": "Door",
     "stops": [3, 1, 2], "onArrive": [{"target": "Door", "component": "Walker", "method": "Arrive"}]}
  ],
  "children": [
    {"name": "Door", "layer": 8, "scale": [2, 2, 2],
     "components": [{"type": "Walker", "label": "door", "target": "."}],
     "children": [{"name": "Seat", "active": false, "components": [{"type": "Marker"}]}]}
  ]
})";

TEST_F(PrefabTest, InstantiateBuildsTheTreeWithReferencesIntoTheCopy) {
    content.Write("Prefabs/Bus.prefab.json", busPrefab);
    auto prefab = Resources::Load<Prefab>("Prefabs/Bus");
    ASSERT_TRUE(prefab);
    EXPECT_EQ(prefab->NodeCount(), 3);
    Node* parent = world.CreateNode("Level");
    parent->SetPosition({10, 0, 0});

    Node* bus = prefab->Instantiate(parent);
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->Parent(), parent);
    EXPECT_EQ(bus->Tag(), "Player");
    EXPECT_EQ(bus->Layer(), 8);
    EXPECT_EQ(bus->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(bus->Position().x, 11, 1e-5f); // local placement taken relative to the parent
    EXPECT_NEAR(bus->LocalEulerAngles().y, 90, 1e-3f);
    Node* door = bus->Find("Door");
    Node* seat = bus->Find("Door/Seat");
    ASSERT_TRUE(door && seat);
    EXPECT_EQ(door->LocalScale(), Vec3(2, 2, 2));
    EXPECT_FALSE(seat->ActiveSelf());

    auto* walker = bus->GetComponent<Walker>();
    EXPECT_EQ(walker->speed, 4);
    EXPECT_EQ(walker->stops, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(walker->target.Get(), seat);
    EXPECT_EQ(walker->buddy.Get(), door->GetComponent<Walker>());
    EXPECT_EQ(door->GetComponent<Walker>()->target.Get(), bus);
    EXPECT_EQ(walker->seenAtAwake, "4 target=Seat buddy=door");
    walker->onArrive.Invoke();
    EXPECT_EQ(calls.back(), "door.Arrive");

    // A second instance has its own references.
    Node* other = prefab->Instantiate(parent);
    EXPECT_EQ(other->GetComponent<Walker>()->target.Get(), other->Find("Door/Seat"));
}

TEST_F(PrefabTest, CopyOfALiveNodeKeepsInCopyReferencesInsideAndOutsideOnesAsTheyWere) {
    content.Write("Prefabs/Bus.prefab.json", busPrefab);
    Node* original = Resources::Load<Prefab>("Prefabs/Bus")->Instantiate(nullptr);
    Node* outside = world.CreateNode("Outside");
    auto* door = original->Find("Door")->GetComponent<Walker>();
    door->target = outside;
    door->speed = 9;
    door->SetEnabled(false);
    original->Find("Door")->SetLocalPosition({0, 0, 5});
    // Two siblings of one name: the copy must not mistake one for the other.
    Node* twinA = world.CreateNode("Twin", original);
    Node* twinB = world.CreateNode("Twin", original);
    twinB->AddComponent<Marker>();
    // Both twins have the same path from the root, so a copy that looked its target up by path
    // could end at the wrong one. The copy's children are Door, twinA's copy and twinB's copy,
    // hence Child(2) below.
    original->GetComponent<Walker>()->target = twinB;

    Node* holder = world.CreateNode("Holder");
    Node* copy = Instantiate(*original, holder);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Parent(), holder);
    auto* copyWalker = copy->GetComponent<Walker>();
    auto* copyDoor = copy->Find("Door")->GetComponent<Walker>();
    EXPECT_EQ(copyWalker->buddy.Get(), copyDoor);
    ASSERT_EQ(copy->ChildCount(), 3);
    EXPECT_EQ(copyWalker->target.Get(), copy->Child(2));
    EXPECT_TRUE(copy->Child(2)->GetComponent<Marker>());
    EXPECT_EQ(copyDoor->target.Get(), outside);
    EXPECT_EQ(copyDoor->speed, 9);
    EXPECT_FALSE(copyDoor->Enabled());
    EXPECT_EQ(copy->Find("Door")->LocalPosition(), Vec3(0, 0, 5));
    // The event binding has to be redirected as well, or the copy's onArrive would call the
    // original's door.
    EXPECT_EQ(copyWalker->onArrive.Bindings.at(0).Resolved.Get(), copy->Find("Door"));
    EXPECT_FALSE(copy->Find("Door/Seat")->ActiveSelf());
    (void)twinA;
}

TEST_F(PrefabTest, ACopyLeavesOutUnregisteredComponentsWithOneLine) {
    struct Unlisted : Component {
        ENGINE_COMPONENT(Unlisted)
    };
    Node* original = world.CreateNode("Coin");
    // Not passed to ComponentRegistry, so the copy cannot include it: one of the two components
    // remains, and the log names the one left out.
    original->AddComponent<Unlisted>();
    original->AddComponent<Marker>();
    LogCapture log;
    Node* copy = Instantiate(*original, nullptr);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ComponentCount(), 1);
    EXPECT_TRUE(copy->GetComponent<Marker>());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("component Unlisted is not registered"));
}

TEST_F(PrefabTest, CopiesKeepTheTemplateActivation) {
    content.Write("Prefabs/Off.prefab.json",
                  R"({"name": "Off", "active": false, "components": [{"type": "Walker", "label": "off"}]})");
    Node* copy = Resources::Load<Prefab>("Prefabs/Off")->Instantiate(nullptr);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(calls.empty()); // no creation callback for an inactive copy
    copy->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));

    calls.clear();
    // The source node is active by now, although its prefab file says otherwise. A copy follows
    // the live node's present state, and its callbacks have run by the time Instantiate returns.
    Node* liveCopy = Instantiate(*copy, nullptr);
    EXPECT_TRUE(liveCopy->ActiveSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"off.Awake", "off.OnEnable"}));
    copy->SetActive(false);
    calls.clear();
    Node* inactiveCopy = Instantiate(*copy, nullptr);
    EXPECT_FALSE(inactiveCopy->ActiveSelf());
    EXPECT_TRUE(calls.empty());
}

TEST_F(PrefabTest, CreationCallbacksRunDuringTheCallInExecutionOrderThenCreationOrder) {
    // Lower order runs first: boot at -100, then a, b and off at 0 in creation order, then late at
    // 5. Each component gets its Awake and OnEnable back to back, and off, being disabled, gets
    // Awake alone.
    content.Write("Prefabs/Order.prefab.json", R"({"name": "Root",
      "components": [{"type": "Walker", "label": "a"}, {"type": "Walker", "label": "boot", "order": -100}],
      "children": [{"name": "C", "components": [{"type": "Walker", "label": "b"},
                                               {"type": "Walker", "label": "late", "order": 5},
                                               {"type": "Walker", "label": "off", "enabled": false}]}]})");
    Node* root = Resources::Load<Prefab>("Prefabs/Order")->Instantiate(nullptr);
    ASSERT_TRUE(root);
    EXPECT_EQ(calls, (std::vector<std::string>{"boot.Awake", "boot.OnEnable", "a.Awake", "a.OnEnable", "b.Awake",
                                               "b.OnEnable", "off.Awake", "late.Awake", "late.OnEnable"}));
}

TEST_F(PrefabTest, PropertySettersSeeResolvedReferences) {
    // Head is a child of the node whose component names it, so the setter has to wait until that
    // child exists; an early call would leave leaderName empty.
    content.Write("Prefabs/F.prefab.json",
                  R"({"components": [{"type": "Follower", "leader": "Head"}], "children": [{"name": "Head"}]})");
    Node* root = Resources::Load<Prefab>("Prefabs/F")->Instantiate(nullptr);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "F"); // an unnamed root takes the file's name
    EXPECT_EQ(root->GetComponent<Follower>()->leaderName, "Head");
}

// A node with a child with a child ... `depth` levels down.
const std::string& Nested(int depth) {
    // Static so that the c_str() taken in the case table stays valid after the call. Another call
    // rewrites the same string and may invalidate the earlier pointer, so a table can hold one
    // such text at a time.
    static std::string text;
    text.clear();
    // Nested(1) gives {"children": [{}]}. Each level opens one object and one array and puts 14
    // characters in front.
    for (int i = 0; i < depth; ++i) text += R"({"children": [)";
    text += "{}";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

TEST_F(PrefabTest, EveryContentErrorIsOneLineWithFileAndPointerAndTheLoadGivesNone) {
    struct Case {
        const char* Json;
        const char* Error;
    };
    // An expected line holds the file, the pointer to the bad value and the reason; text the JSON
    // reader refuses has a line and column in place of the pointer. For the deep case, 64 levels
    // open 128 brackets in 64 * 14 = 896 characters, so the 129th stands at column 897.
    const Case cases[] = {
        {"{\n  \"name\": \"A\",\n  \"children\": [}\n}", "Prefabs/Bad.prefab.json: line 3, column 16: syntax error"},
        {R"({"components": [{"type": "Flyer"}]})", "Prefabs/Bad.prefab.json: /components/0/type: unknown component \"Flyer\""},
        {R"({"components": [{"type": "Walker", "sped": 1}]})", "Prefabs/Bad.prefab.json: /components/0/sped: unknown field \"sped\" of Walker"},
        {R"({"children": [{}, {}, {"components": [{"type": "Walker", "speed": "fast"}]}]})",
         "Prefabs/Bad.prefab.json: /children/2/components/0/speed: expected a number"},
        {R"({"components": [{"type": "Walker", "stops": [1, "x"]}]})", "Prefabs/Bad.prefab.json: /components/0/stops/1: expected a whole number"},
        {R"({"components": [{"type": "Walker", "target": "Nowhere"}]})",
         "Prefabs/Bad.prefab.json: /components/0/target: no node \"Nowhere\" in the prefab"},
        {R"({"components": [{"type": "Walker", "buddy": "Plain"}], "children": [{"name": "Plain"}]})",
         "Prefabs/Bad.prefab.json: /components/0/buddy: node \"Plain\" has no such component"},
        {R"({"components": [{"type": "Walker", "onArrive": [{"target": "X", "component": "Walker", "method": "Arrive"}]}]})",
         "Prefabs/Bad.prefab.json: /components/0/onArrive/0/target: no node \"X\" in the prefab"},
        {R"({"components": [{"type": "Walker", "onArrive": [{"target": ".", "component": "Walker", "method": "Fly"}]}]})",
         "Prefabs/Bad.prefab.json: /components/0/onArrive/0: component \"Walker\" has no method \"Fly\""},
        {R"({"layer": "Sky"})", "Prefabs/Bad.prefab.json: /layer: unknown layer \"Sky\""},
        {R"({"layer": 40})", "Prefabs/Bad.prefab.json: /layer: layer index out of range"},
        {R"({"position": [1, 2]})", "Prefabs/Bad.prefab.json: /position: expected an array of 3 numbers"},
        {R"({"colour": "red"})", "Prefabs/Bad.prefab.json: /colour: unknown node member \"colour\""},
        {R"({"children": [{"active": "yes"}]})", "Prefabs/Bad.prefab.json: /children/0/active: expected true or false"},
        {R"({"components": [{"speed": 1}]})", "Prefabs/Bad.prefab.json: /components/0: a component needs a text member \"type\""},
        {R"([1, 2])", "Prefabs/Bad.prefab.json: /: expected a node object"},
        // Refused by the JSON reader before any copy or walk of it could recurse that deep.
        {Nested(100000).c_str(), "Prefabs/Bad.prefab.json: line 1, column 897: nested deeper than 128 arrays and objects"},
        {"{\"position\": [1e400, 0, 0]}", "Prefabs/Bad.prefab.json: line 1, column 15: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        // The cases share one resource path, so the cache is emptied to make each pass read the
        // file just written and not something kept from an earlier one.
        Resources::ClearCache();
        content.Write("Prefabs/Bad.prefab.json", c.Json);
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Prefab>("Prefabs/Bad")) << c.Json;
        // One line for one fault: the enclosing levels must not report again what an inner level
        // already did.
        ASSERT_EQ(log.Lines().size(), 1u) << c.Json;
        EXPECT_EQ(log.Lines()[0].Level, LogLevel::Error);
        EXPECT_TRUE(log.Contains(c.Error)) << log.Lines()[0].Text << "\n  wanted: " << c.Error;
    }
    // Nothing of the failed checks is left in the world.
    EXPECT_EQ(world.RootCount(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(PrefabTest, AssetFieldsLoadByResourcePathAndAPrefabCannotContainItself) {
    struct Spawner : Component {
        ENGINE_COMPONENT(Spawner)
        std::shared_ptr<Prefab> item;
    };
    // The field holds a shared asset, written in the file as a resource path. Loading Box
    // therefore loads Coin too, and the comparison below shows that both routes end at the same
    // object.
    ComponentRegistry::Register<Spawner>("Spawner").Field("item", &Spawner::item);
    content.Write("Prefabs/Coin.prefab.json", R"({"components": [{"type": "Marker"}]})");
    content.Write("Prefabs/Box.prefab.json", R"({"components": [{"type": "Spawner", "item": "Prefabs/Coin"}]})");
    Node* box = Resources::Load<Prefab>("Prefabs/Box")->Instantiate(nullptr);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetComponent<Spawner>()->item, Resources::Load<Prefab>("Prefabs/Coin"));

    // Resolving this field asks for Loop while Loop is still being loaded; without a check for
    // that, the recursion would not end.
    content.Write("Prefabs/Loop.prefab.json", R"({"components": [{"type": "Spawner", "item": "Prefabs/Loop"}]})");
    LogCapture log;
    EXPECT_FALSE(Resources::Load<Prefab>("Prefabs/Loop"));
    EXPECT_TRUE(log.Contains("refers to itself"));
    EXPECT_TRUE(log.Contains("Prefabs/Loop.prefab.json: /components/0/item"));
}

TEST_F(PrefabTest, LoadSceneReplacesTheRootsButKeepsMarkedOnes) {
    content.Write("Scenes/A.prefab.json", R"({"name": "SceneA", "children": [{"name": "Bus"}]})");
    content.Write("Scenes/B.prefab.json", R"({"name": "SceneB", "children": [{"name": "Bus"}]})");
    Node* kept = world.CreateNode("Kept");
    kept->SetKeepAcrossScenes(true);
    ASSERT_TRUE(LoadScene(world, "Scenes/A"));
    Node* busA = world.FindNode("Bus");
    ASSERT_TRUE(busA);
    ASSERT_TRUE(LoadScene(world, "Scenes/B"));
    // The old scene is out of every lookup at once and gone after the frame.
    EXPECT_EQ(world.FindNode("Bus")->Parent()->Name(), "SceneB");
    // busA is a plain pointer that must not be used after the step. The Ref can tell that the node
    // is gone, but it has to be taken while the node still exists.
    Ref<Node> oldBus = busA;
    world.Step(0.016f);
    EXPECT_FALSE(oldBus);
    ASSERT_EQ(world.RootCount(), 2);
    // Kept was made before either scene was loaded and stays first; the new scene's root follows
    // it.
    EXPECT_EQ(world.Root(0), kept);
    EXPECT_EQ(world.Root(1)->Name(), "SceneB");

    LogCapture log;
    EXPECT_FALSE(LoadScene(world, "Scenes/Missing"));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(world.RootCount(), 2); // a scene that does not load leaves the old one
}

TEST_F(PrefabTest, WritePrefabGivesAFileThatReadsBackTheSame) {
    content.Write("Prefabs/Bus.prefab.json", busPrefab);
    Node* bus = Resources::Load<Prefab>("Prefabs/Bus")->Instantiate(nullptr);
    // The live tree holds resolved references and a layer number; writing has to turn them back
    // into paths from the root and the layer's name.
    Json written = WritePrefab(*bus);
    EXPECT_EQ(written["layer"], "Road");
    EXPECT_EQ(written["components"][0]["target"], "Door/Seat");
    EXPECT_EQ(written["children"][0]["components"][0]["target"], ".");
    auto again = Prefab::Parse(written.dump(), "again");
    ASSERT_TRUE(again);
    // A second round of parsing, instantiating and writing must give the same JSON. A value that
    // both writes leave out would go unnoticed here, so a new kind of field needs a check of its
    // own.
    EXPECT_EQ(WritePrefab(*again->Instantiate(nullptr)), written);
}

} // namespace
