/*
 * Recorder components append "label.Callback" to one shared list, and the tests compare that list
 * with the order in which World should run the callbacks. Creating, activating, enabling and
 * reparenting call back at once, while Start, Update and destruction wait for world.Step. Some
 * tests therefore check the list both before and after a Step. Other tests cover node lookup,
 * sibling order, scene clearing and the quit message. The list is global and is emptied in SetUp,
 * so each test starts from nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// Global so that a component's record outlives the component, which matters for OnDestroy.
std::vector<std::string> calls;

class Recorder : public Component {
public:
    ENGINE_COMPONENT(Recorder)
    explicit Recorder(std::string label = "r", int order = 0) : label(std::move(label)), order(order) {}
    // Lower values run first: in the batch test -100 comes before 10 although it was added second.
    int ExecutionOrder() const override { return order; }

protected:
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }

private:
    std::string label;
    int order;
};

class LifecycleTest : public ::testing::Test {
protected:
    // Also drops whatever the previous test's world recorded while it was being torn down.
    void SetUp() override { calls.clear(); }
    World world;
};

TEST_F(LifecycleTest, CreationThenStartBeforeFirstUpdate) {
    Node* n = world.CreateNode("n");
    n->AddComponent<Recorder>("a");
    // Awake and OnEnable have already run inside AddComponent; Start waits for the first Step and
    // runs just before the first Update.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, NothingRunsOnAnInactiveNodeUntilActivated) {
    Node* parent = world.CreateNode("p");
    parent->SetActive(false);
    Node* child = world.CreateNode("c", parent);
    // The child is active itself, but its parent is not, so even Awake is held back until the
    // parent is activated.
    child->AddComponent<Recorder>("a");
    world.Step(0.1f);
    EXPECT_TRUE(calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(calls.back(), "a.OnDisable");
    parent->SetActive(true);
    EXPECT_EQ(calls.back(), "a.OnEnable"); // awake only once
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "a.Awake"), 1);
}

TEST_F(LifecycleTest, BatchRunsCreationInExecutionOrder) {
    world.BeginBatch();
    Node* n = world.CreateNode("n");
    n->AddComponent<Recorder>("late", 10);
    n->AddComponent<Recorder>("boot", -100);
    EXPECT_TRUE(calls.empty());
    world.EndBatch();
    // At EndBatch each component gets Awake and OnEnable together before the next one begins; it
    // is not all Awakes followed by all OnEnables.
    EXPECT_EQ(calls, (std::vector<std::string>{"boot.Awake", "boot.OnEnable", "late.Awake", "late.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    Node* parent = world.CreateNode("p");
    for (int i = 0; i < 5; ++i) world.CreateNode("c" + std::to_string(i), parent)->AddComponent<Recorder>("c");
    Ref<Node> first = parent->Child(0);
    // Walking by index works only because Destroy leaves the child list alone until the frame
    // ends. With immediate removal the children would shift down, and this loop would destroy c0,
    // c2 and c4 and miss c1 and c3.
    for (int i = 0; i < parent->ChildCount(); ++i) world.Destroy(*parent->Child(i));
    EXPECT_EQ(parent->ChildCount(), 5);
    EXPECT_TRUE(first);
    world.Step(0.1f);
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_FALSE(first);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "c.OnDestroy"), 5);
}

TEST_F(LifecycleTest, DestroyAfterDelay) {
    Ref<Node> n = world.CreateNode("n");
    world.Destroy(*n, 0.5f);
    // 0.5 s at 60 steps per second is 30 steps: after 29 about 0.483 s have passed and the node
    // must still exist, and the 30th removes it.
    for (int i = 0; i < 29; ++i) world.Step(1.0f / 60);
    EXPECT_TRUE(n);
    world.Step(1.0f / 60);
    EXPECT_FALSE(n);
}

TEST_F(LifecycleTest, FindNodeUsesNamesOfActiveNodes) {
    Node* a = world.CreateNode("SingletonParent");
    EXPECT_EQ(world.FindNode("SingletonParent"), a);
    a->SetActive(false);
    EXPECT_EQ(world.FindNode("SingletonParent"), nullptr);
    a->SetActive(true);
    a->SetName("Other");
    // No Step lies between the rename and the lookup, so the name search must follow SetName and
    // SetActive immediately.
    EXPECT_EQ(world.FindNode("SingletonParent"), nullptr);
    EXPECT_EQ(world.FindNode("Other"), a);
}

TEST_F(LifecycleTest, ChildPathAndSiblings) {
    Node* clock = world.CreateNode("TimeColock");
    Node* canvas = world.CreateNode("Canvas", clock);
    Node* time = world.CreateNode("Time", canvas);
    Node* other = world.CreateNode("Other", clock);
    // The path starts below the node it is called on, so "TimeColock" itself is not part of it.
    EXPECT_EQ(clock->Find("Canvas/Time"), time);
    EXPECT_EQ(clock->Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(canvas->SiblingIndex(), 0);
    canvas->SetAsLastSibling();
    // Moving canvas to the end closes the gap it leaves, so other slides from index 1 to 0.
    EXPECT_EQ(canvas->SiblingIndex(), 1);
    EXPECT_EQ(other->SiblingIndex(), 0);
}

TEST_F(LifecycleTest, EnableAndDisableFollowTheComponentSwitch) {
    Node* n = world.CreateNode("n");
    Recorder* r = n->AddComponent<Recorder>("a");
    calls.clear();
    // Disabled before any Step, so Start is still owed. The Step in between must run neither Start
    // nor Update, and Start comes in the first Step after enabling.
    r->SetEnabled(false);
    world.Step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"a.OnDisable"});
    r->SetEnabled(true);
    world.Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.Start", "a.Update"}));
}

TEST_F(LifecycleTest, ADisabledComponentIsAwokenButNeverStarted) {
    // The batch lets SetEnabled(false) take effect before the creation callbacks run; without it
    // AddComponent would already have called OnEnable.
    world.BeginBatch();
    Node* n = world.CreateNode("n");
    n->AddComponent<Recorder>("a")->SetEnabled(false);
    world.EndBatch();
    world.Step(0.1f);
    EXPECT_EQ(calls, std::vector<std::string>{"a.Awake"});
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    public:
        ENGINE_COMPONENT(Spawner)
    protected:
        void Update() override {
            // Awake and OnEnable of the new component run inside this call, but it takes no part
            // in the frame already under way. The done flag limits this to one addition; otherwise
            // the second Step would add another "late".
            if (!done) GetNode().AddComponent<Recorder>("late");
            done = true;
        }
        bool done = false;
    };
    world.CreateNode("n")->AddComponent<Spawner>();
    world.Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    world.Step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(LifecycleTest, DestroyingAComponentDisablesThenDestroysIt) {
    Node* n = world.CreateNode("n");
    Ref<Recorder> r = n->AddComponent<Recorder>("a");
    world.Step(0.1f);
    calls.clear();
    // Only a request: the component runs one more Update, then gets OnDisable before OnDestroy,
    // and the Ref turns false once it is gone.
    world.Destroy(*r);
    EXPECT_TRUE(r);
    world.Step(0.1f); // still updates in the frame of the request
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Update", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(r);
    EXPECT_EQ(n->ComponentCount(), 0);
}

TEST_F(LifecycleTest, ClearSceneKeepsMarkedRoots) {
    Ref<Node> kept = world.CreateNode("SingletonParent");
    // The mark protects a root from ClearScene; "Level" has none and is removed by the end of the
    // Step.
    kept->SetKeepAcrossScenes(true);
    Ref<Node> gone = world.CreateNode("Level");
    world.ClearScene();
    world.Step(0.1f);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(gone);
}

TEST_F(LifecycleTest, QuitReachesEveryComponentEvenOnInactiveNodes) {
    class QuitListener : public Component {
    public:
        ENGINE_COMPONENT(QuitListener)
    protected:
        void OnApplicationQuit() override { calls.push_back("quit"); }
    };
    world.CreateNode("a")->AddComponent<QuitListener>();
    Node* b = world.CreateNode("b");
    b->AddComponent<QuitListener>();
    // Deactivated after its component was created, so this covers components that were awake once,
    // not ones whose node was never active.
    b->SetActive(false);
    world.SendApplicationQuit();
    EXPECT_EQ(calls, (std::vector<std::string>{"quit", "quit"}));
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveNodeDisables) {
    Node* inactive = world.CreateNode("inactive");
    inactive->SetActive(false);
    Node* n = world.CreateNode("n");
    n->AddComponent<Recorder>("a");
    calls.clear();
    // OnDisable has to arrive during SetParent itself, as no Step follows, and though SetActive is
    // not called on n.
    n->SetParent(inactive);
    EXPECT_FALSE(n->ActiveInHierarchy());
    EXPECT_EQ(calls, std::vector<std::string>{"a.OnDisable"});
}

TEST_F(LifecycleTest, FindComponentSkipsInactiveAndDisabled) {
    Node* a = world.CreateNode("a");
    Recorder* first = a->AddComponent<Recorder>("first");
    Node* b = world.CreateNode("b");
    Recorder* second = b->AddComponent<Recorder>("second");
    // Both match, and the one created first is returned. Deactivating its node and then disabling
    // the second component rule them out one at a time, until nullptr is left.
    EXPECT_EQ(world.FindComponent<Recorder>(), first);
    a->SetActive(false);
    EXPECT_EQ(world.FindComponent<Recorder>(), second);
    second->SetEnabled(false);
    EXPECT_EQ(world.FindComponent<Recorder>(), nullptr);
}

} // namespace
