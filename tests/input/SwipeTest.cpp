/*
 * Drives SwipeDetector with a real World and InputSystem and checks which direction ids and
 * cancellations it raises. A test feeds pointers, keys or injected swipes into the input system,
 * calls World::Step to have them delivered, then compares what the listeners recorded, in order.
 * The later tests wire the detector from JSON, first field by field and then through a whole
 * prefab, with TestCar as the receiver. The last one pins down the direction ids and key names the
 * others rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Prefab.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/InputTypes.h"
#include "engine/input/SwipeDetector.h"
#include "tests/support/FieldContextStub.h"

using namespace engine;

namespace {

// A detector on a 1000 x 500 screen (minimum distance 0.1: 50 pixels) whose events are recorded.
class SwipeFixture : public ::testing::Test {
protected:
    // Swipes and cancellations go into the same list, so a single comparison checks their order as
    // well. GoogleTest builds a new fixture for each test, so the world and the list start out
    // empty.
    SwipeFixture() {
        input.SetScreenSize({1000, 500});
        detector = world.CreateNode("swipe")->AddComponent<SwipeDetector>();
        detector->SetMinDistance(0.1f);
        detector->OnSwipe().AddListener([this](const std::string& id) { events.push_back(id); });
        detector->OnCancel().AddListener([this](const std::string&) { events.push_back("cancel"); });
    }

    // The second argument is an offset, not an end point. Press, move and release are all sent
    // before one step, so the detector handles the whole gesture within a single frame.
    void Drag(Vec2 from, Vec2 by, bool release = true) {
        input.PointerDown(0, from);
        input.PointerMove(0, from + by);
        if (release) input.PointerUp(0, from + by);
        world.Step(0.02f);
    }

    // Has to be declared before input, whose initializer asks this world for the service.
    World world;
    InputSystem& input = world.GetService<InputSystem>();
    SwipeDetector* detector = nullptr;
    std::vector<std::string> events;
};

// All drags are longer than the 50 pixel minimum, so only the direction is in question. With eight
// directions the border lies at 22.5 degrees: (80, -20) is about 14 degrees off Right and stays
// Right, while (-80, -45) is about 29 degrees off Left and becomes UpLeft.
TEST_F(SwipeFixture, DirectionsTable) {
    struct Case {
        Vec2 Drag;
        bool Eight;
        const char* Id;
    };
    // Screen y grows downwards: a drag towards the top of the screen has a negative y.
    const Case cases[] = {
        {{0, -80}, false, "Up"},         {{0, 80}, false, "Down"},          {{-80, 0}, false, "Left"},
        {{80, 0}, false, "Right"},       {{70, -30}, false, "Right"},       {{-30, -70}, false, "Up"},
        {{-60, 70}, false, "Down"},      {{60, -60}, false, "Up"},          // a perfect diagonal: the earlier id
        {{0, -80}, true, "Up"},          {{-60, -60}, true, "UpLeft"},      {{60, -60}, true, "UpRight"},
        {{-60, 60}, true, "DownLeft"},   {{60, 60}, true, "DownRight"},     {{80, -20}, true, "Right"},
        {{-20, 80}, true, "Down"},       {{-80, -45}, true, "UpLeft"},
    };
    for (const Case& c : cases) {
        events.clear();
        detector->SetEightDirections(c.Eight);
        Drag({500, 250}, c.Drag);
        EXPECT_EQ(events, std::vector<std::string>{c.Id}) << c.Drag.x << "," << c.Drag.y << (c.Eight ? " eight" : " four");
    }
}

// The fraction of 0.1 gives 50 pixels on 1000 x 500, in either orientation, and 80 on 1000 x 800.
// A drag of exactly that length already counts as a swipe.
TEST_F(SwipeFixture, ThresholdIsAFractionOfTheSmallerSide) {
    struct Case {
        Vec2 Screen;
        float Distance;
        bool Swipes;
    };
    const Case cases[] = {
        {{1000, 500}, 49, false}, {{1000, 500}, 50, true}, {{500, 1000}, 49, false},
        {{500, 1000}, 50, true},  {{1000, 800}, 79, false}, {{1000, 800}, 80, true},
    };
    for (const Case& c : cases) {
        events.clear();
        // The detector's fraction is set once, in the fixture, so the pixel distance has to follow
        // the current screen size.
        input.SetScreenSize(c.Screen);
        Drag({300, 300}, {c.Distance, 0});
        EXPECT_EQ(events, std::vector<std::string>{c.Swipes ? "Right" : "cancel"}) << c.Screen.x << "x" << c.Screen.y << " " << c.Distance;
    }
}

// A press yields at most one swipe, raised at the move that passes the distance. After that the
// press is used up, whatever the pointer does until it is released.
TEST_F(SwipeFixture, RaisedAsSoonAsTheDragPassesAndOncePerPress) {
    input.PointerDown(0, {500, 250});
    input.PointerMove(0, {500, 230}); // 20 pixels: not yet
    world.Step(0.02f);
    EXPECT_TRUE(events.empty());
    input.PointerMove(0, {500, 190}); // 60 up: a swipe, still pressed
    world.Step(0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"Up"});
    input.PointerMove(0, {800, 190}); // turning right in the same press changes nothing
    input.PointerMove(0, {100, 400});
    world.Step(0.02f);
    input.PointerUp(0, {100, 400});
    world.Step(0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"Up"}); // and no cancel on release
    // A new press starts afresh.
    Drag({500, 250}, {-90, 0});
    EXPECT_EQ(events, (std::vector<std::string>{"Up", "Left"}));
}

TEST_F(SwipeFixture, ReleaseBeyondTheThresholdWithoutAMoveStillSwipes) {
    input.PointerDown(0, {500, 250});
    // The distance is checked on release as well: 100 pixels downwards, with no move event before
    // it.
    input.PointerUp(0, {500, 350});
    world.Step(0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"Down"});
}

TEST_F(SwipeFixture, ShortPressIsACancellation) {
    // About 14 pixels, well below 50. A press that ends without a swipe gives one cancellation.
    Drag({500, 250}, {10, 10});
    EXPECT_EQ(events, std::vector<std::string>{"cancel"});
    events.clear();
    Drag({500, 250}, {0, 0}); // a tap
    EXPECT_EQ(events, std::vector<std::string>{"cancel"});
}

// Plays the part of the UI: points with x below 100 count as lying on a button.
class BlockLeftStrip : public PointerBlocker {
public:
    bool IsOverInteractable(Vec2 p) override { return p.x < 100; }
};

// What matters is where the press begins. The first two drags start at x 50 and 60 and are dropped
// entirely; the last one starts at 500 and counts, although it ends at 50.
TEST_F(SwipeFixture, GesturesBeginningOnTheUiAreIgnored) {
    BlockLeftStrip blocker;
    input.SetPointerBlocker(&blocker);
    Drag({50, 250}, {400, 0}); // starts on a button, drags far
    Drag({60, 250}, {5, 0});   // a click on the button: no cancellation either
    EXPECT_TRUE(events.empty());
    Drag({500, 250}, {-450, 0}); // starts in the scene, ends over the button: a swipe
    EXPECT_EQ(events, std::vector<std::string>{"Left"});
    // The blocker is a local passed by pointer, so it is taken out before it is destroyed; the
    // fixture's world lives longer.
    input.SetPointerBlocker(nullptr);
}

// The second finger moves 200 pixels down, enough for a "Down" if it were followed. Just the first
// finger's 100 pixels to the right count.
TEST_F(SwipeFixture, ASecondFingerIsIgnoredWhileTheFirstIsDown) {
    input.PointerDown(0, {500, 250});
    input.PointerDown(1, {200, 200});
    input.PointerMove(1, {200, 400});
    input.PointerUp(1, {200, 400});
    input.PointerMove(0, {600, 250});
    world.Step(0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"Right"});
    // The input system still tracks both pointers on their own; it is the detector that ignores
    // the second.
    EXPECT_TRUE(input.IsPointerDown(0));
    EXPECT_FALSE(input.IsPointerDown(1));
}

TEST_F(SwipeFixture, KeysTable) {
    struct Case {
        Key Pressed;
        const char* Id;
    };
    const Case cases[] = {
        {Key::Up, "Up"}, {Key::W, "Up"},   {Key::Down, "Down"},   {Key::S, "Down"},
        {Key::Left, "Left"}, {Key::A, "Left"}, {Key::Right, "Right"}, {Key::D, "Right"},
    };
    for (const Case& c : cases) {
        events.clear();
        // Pressed and released before the step, so a key tapped within one frame must not get
        // lost.
        input.KeyDown(c.Pressed);
        input.KeyUp(c.Pressed);
        world.Step(0.02f);
        EXPECT_EQ(events, std::vector<std::string>{c.Id}) << KeyName(c.Pressed);
    }
    events.clear();
    // Keys without a direction raise nothing, not even a cancellation.
    input.KeyDown(Key::Space);
    input.KeyDown(Key::Q);
    world.Step(0.02f);
    EXPECT_TRUE(events.empty());
}

// Injected events go to all active detectors, with no pointer involved. The second detector has no
// cancel listener, so its list holds the two swipes alone.
TEST_F(SwipeFixture, InjectedSwipesReachEveryActiveDetector) {
    std::vector<std::string> second, hidden;
    SwipeDetector* other = world.CreateNode("other")->AddComponent<SwipeDetector>();
    other->OnSwipe().AddListener([&](const std::string& id) { second.push_back(id); });
    Node* off = world.CreateNode("off");
    SwipeDetector* inactive = off->AddComponent<SwipeDetector>();
    inactive->OnSwipe().AddListener([&](const std::string& id) { hidden.push_back(id); });
    // The component itself stays enabled; switching off its node is enough to silence it.
    off->SetActive(false);
    input.InjectSwipe("Left");
    input.InjectSwipe("UpLeft"); // passed on as given, whatever the mode
    input.InjectCancel();
    EXPECT_TRUE(events.empty()); // delivered with the next frame
    world.Step(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"Left", "UpLeft", "cancel"}));
    EXPECT_EQ(second, (std::vector<std::string>{"Left", "UpLeft"}));
    EXPECT_TRUE(hidden.empty());
}

// After being enabled again the pointer is 200 pixels above the press point. That would be an "Up"
// if the press were remembered, and even the release brings no cancellation.
TEST_F(SwipeFixture, DisabledDetectorHearsNothingAndForgetsItsPress) {
    input.PointerDown(0, {500, 250});
    world.Step(0.02f);
    detector->SetEnabled(false);
    input.PointerMove(0, {500, 100});
    world.Step(0.02f);
    detector->SetEnabled(true);
    input.PointerMove(0, {500, 50});
    input.PointerUp(0, {500, 50});
    world.Step(0.02f);
    EXPECT_TRUE(events.empty());
}

// Sees, in its update, what the input phase of the same frame delivered.
class Watcher : public Component {
public:
    ENGINE_COMPONENT(Watcher)
    std::vector<std::string>* Seen = nullptr;
    // A copy of the list as it stood when Update ran, so events recorded later do not show in it.
    std::vector<std::string> AtUpdate;
    bool SawKeyDown = false;

protected:
    void Update() override {
        AtUpdate = *Seen;
        SawKeyDown = GetWorld().GetService<InputSystem>().GetKeyDown(Key::Right);
    }
};

TEST_F(SwipeFixture, EventsArriveAtTheStartOfTheFrame) {
    Watcher* w = world.CreateNode("w")->AddComponent<Watcher>();
    // Has to be set before the first step, because Update follows the pointer without a check.
    w->Seen = &events;
    input.KeyDown(Key::Right);
    world.Step(0.02f);
    EXPECT_EQ(w->AtUpdate, std::vector<std::string>{"Right"});
    // GetKeyDown is true just in the frame of the press, while GetKey stays true as long as the
    // key is held. The key is not released in this test.
    EXPECT_TRUE(w->SawKeyDown);
    EXPECT_TRUE(input.GetKey(Key::Right));
    world.Step(0.02f);
    EXPECT_FALSE(w->SawKeyDown); // only in the frame of the press
    EXPECT_TRUE(input.GetKey(Key::Right));
}

// A listener that injects another swipe must not extend the delivery that is under way; otherwise
// a listener answering each swipe with a new one would keep the frame from ending.
TEST_F(SwipeFixture, EventsQueuedDuringDeliveryWaitForTheNextFrame) {
    detector->OnSwipe().AddListener([this](const std::string& id) {
        // The test for "Up" keeps the "Down" from queuing yet another event.
        if (id == "Up") input.InjectSwipe("Down");
    });
    input.InjectSwipe("Up");
    world.Step(0.02f);
    EXPECT_EQ(events, std::vector<std::string>{"Up"});
    world.Step(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"Up", "Down"}));
}

// The receiver a scene binds the detector to, as the bus is.
class TestCar : public Component {
public:
    ENGINE_COMPONENT(TestCar)
    std::vector<std::string> Calls;
    // These names are what the bindings in the JSON below refer to, so they have to match letter
    // by letter.
    static void RegisterType() {
        ComponentRegistry::Register<TestCar>("TestCar")
            .Method("OnSwipeHandler", &TestCar::OnSwipeHandler)
            .Method("CancleSwipe", &TestCar::CancleSwipe);
    }
    // This handler takes the direction id and the next one takes nothing; both forms can be bound
    // to the detector's events.
    void OnSwipeHandler(const std::string& id) { Calls.push_back(id); }
    void CancleSwipe() { Calls.push_back("CancleSwipe"); }
};

using NoPrefab = enginetest::FieldContextStub;

// Sets the detector up through its registered fields, without a prefab, then checks that the
// bindings call the car.
TEST(SwipeContent, FieldsAndBindingsComeFromContent) {
    RegisterInputTypes();
    TestCar::RegisterType();
    World world;
    InputSystem& input = world.GetService<InputSystem>();
    input.SetScreenSize({800, 600});
    TestCar* car = world.CreateNode("SchoolBus")->AddComponent<TestCar>();
    SwipeDetector* detector = world.CreateNode("Swipe")->AddComponent<SwipeDetector>();

    const ComponentType* type = ComponentRegistry::Find("SwipeDetector");
    ASSERT_NE(type, nullptr);
    Json fields = Json::parse(R"({
        "minDistance": 0.2, "eightDirections": true,
        "onSwipe": [{"target": "@SchoolBus", "component": "TestCar", "method": "OnSwipeHandler"}],
        "onCancel": [{"target": "@SchoolBus", "component": "TestCar", "method": "CancleSwipe"}]})");
    NoPrefab ctx;
    // Each key is looked up by name and read into the detector. A key without a field stops the
    // test here, before the null pointer is used.
    for (const auto& [name, value] : fields.items()) {
        const ComponentType::FieldInfo* field = type->FindField(name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_TRUE(field->Read(*detector, value, ctx)) << name;
    }
    EXPECT_TRUE(ctx.Errors.empty());
    EXPECT_FLOAT_EQ(detector->MinDistance(), 0.2f);
    EXPECT_TRUE(detector->EightDirections());

    input.PointerDown(0, {400, 300});
    input.PointerMove(0, {400 - 119, 300}); // 0.2 of 600 is 120
    input.PointerUp(0, {400 - 119, 300});
    input.PointerDown(0, {400, 300});
    // 90 pixels each way make about 127, above the 120 needed, and eightDirections turns the
    // diagonal into "DownRight".
    input.PointerMove(0, {400 + 90, 300 + 90});
    input.PointerUp(0, {400 + 90, 300 + 90});
    input.InjectSwipe("Up");
    world.Step(0.02f);
    // All gestures were sent before one step and arrive in the order they were sent: the short
    // drag, the diagonal, then the injected swipe.
    EXPECT_EQ(car->Calls, (std::vector<std::string>{"CancleSwipe", "DownRight", "Up"}));
}

// The same wiring, loaded as a whole. The bindings use both forms of target, plain "SchoolBus" and
// "@SchoolBus", and both must lead to the car.
TEST(SwipeContent, APrefabWiresTheDetectorToTheBus) {
    RegisterInputTypes();
    TestCar::RegisterType();
    auto prefab = Prefab::Parse(R"({
      "name": "Level",
      "children": [
        {"name": "SchoolBus", "components": [{"type": "TestCar"}]},
        {"name": "Swipe", "components": [{"type": "SwipeDetector", "minDistance": 0.1,
          "onSwipe": [{"target": "SchoolBus", "component": "TestCar", "method": "OnSwipeHandler"}],
          "onCancel": [{"target": "@SchoolBus", "component": "TestCar", "method": "CancleSwipe"}]}]}
      ]})", "Level_01.prefab.json");
    ASSERT_TRUE(prefab);
    World world;
    InputSystem& input = world.GetService<InputSystem>();
    input.SetScreenSize({1000, 1000});
    Node* level = prefab->Instantiate(world, nullptr);
    ASSERT_TRUE(level);
    TestCar* car = level->Find("SchoolBus")->GetComponent<TestCar>();
    input.PointerDown(0, {500, 500});
    // 120 pixels upwards against a minimum of 100. The press after it has no movement and is the
    // cancellation.
    input.PointerMove(0, {500, 380});
    input.PointerUp(0, {500, 380});
    input.PointerDown(0, {500, 500});
    input.PointerUp(0, {500, 500});
    input.KeyDown(Key::D);
    world.Step(0.02f);
    EXPECT_EQ(car->Calls, (std::vector<std::string>{"Up", "CancleSwipe", "Right"}));
}

// The order is part of the contract: the four straight directions come first, and the fixture's
// drag on a perfect diagonal is settled in favour of the earlier id.
TEST(DirectionIds, TheVocabulary) {
    const auto& eight = DirectionId::EightDirections();
    ASSERT_EQ(eight.size(), 8u);
    const char* ids[] = {"Up", "Down", "Left", "Right", "UpLeft", "UpRight", "DownLeft", "DownRight"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(eight[i].Id, ids[i]);
        // The diagonals are unit vectors too, so no direction outweighs another when a drag is
        // compared with them.
        EXPECT_NEAR(glm::length(eight[i].Direction), 1.0f, 1e-6f);
    }
    // Up is positive y here, the opposite of screen coordinates, so a drag's y has to be flipped
    // before the two are compared.
    EXPECT_EQ(DirectionId::FourDirections()[0].Direction, Vec3(0, 1, 0));
    EXPECT_EQ(DirectionId::ID_DOWN_LEFT, "DownLeft");
    EXPECT_EQ(KeyFromName("W"), Key::W);
    EXPECT_EQ(KeyFromName("Num7"), Key::Num7);
    // An unknown name gives Key::Unknown, which callers can test for.
    EXPECT_EQ(KeyFromName("Nope"), Key::Unknown);
}

} // namespace
