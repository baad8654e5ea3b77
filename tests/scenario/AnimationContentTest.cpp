// The shipped animation controllers drive the states and raise the events the game waits for:
// the bus's arrival and boarding, the students' idle variations, anger and jumps, the school
// and the clock.

#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AniEventManager.h"
#include "tests/scenario/ToolsFixture.h"

namespace scenario {
namespace {

// Each test builds its models in the fixture's own world and steps that world by hand. Animation
// events come back through the relay into one shared list, which the tests count between steps.
class AnimationContentTest : public ToolsTest {
protected:
    // A model node with the children the clips animate, its animator and its event relay.
    engine::Animator* Model(const std::string& controller, std::vector<std::string> children) {
        // The order of children matters: a path such as "Canvas/Time/Readout" is split at its last
        // slash, and "Canvas/Time" is looked up among the nodes made so far. List a parent before
        // its children.
        engine::Node* node = world.CreateNode("Model");
        for (const auto& c : children) {
            size_t slash = c.rfind('/');
            engine::Node* parent = slash == std::string::npos ? node : node->Find(c.substr(0, slash));
            world.CreateNode(slash == std::string::npos ? c : c.substr(slash + 1), parent);
        }
        auto* animator = node->AddComponent<engine::Animator>();
        animator->SetController(engine::Resources::Load<engine::AnimatorController>(controller));
        auto* relay = node->AddComponent<AniEventManager>();
        // The relay passes on the name of each event, so the list keeps repeats and their order.
        relay->AddListener(this, "test", [this](const std::string& e) { events.push_back(e); });
        return animator;
    }
    // Advances in whole steps of 0.02, so the time is rounded up: 1.25 takes at least 63 steps and
    // ends slightly past the mark.
    void Seconds(float s) {
        for (float t = 0; t < s; t += 0.02f) world.Step(0.02f);
    }
    // Counts since the list was last cleared, or since the test began, not since the last step.
    int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }

    engine::World world;
    std::vector<std::string> events;
};

TEST_F(AnimationContentTest, TheBusArrivesIdlesRunsAndBoards) {
    auto* bus = Model("Animations/Bus/SchoolBus", {"Body", "Sign", "Door", "WheelFL", "WheelFR", "WheelBL", "WheelBR"});
    ASSERT_TRUE(bus->Controller());
    // One step comes before the first state is read, here and in the other tests.
    world.Step(0.02f);
    EXPECT_EQ(bus->CurrentStateName(0), "Come");
    Seconds(1.25f);
    EXPECT_EQ(Count("ComeEnd"), 1);
    for (const char* state : {"Idle", "run"}) {
        // The flag from the previous pass is still set, so all three are cleared first and exactly
        // one is true when the world steps.
        for (const char* p : {"Idle", "run", "aboard"}) bus->SetBool(p, false);
        bus->SetBool(state, true);
        world.Step(0.02f);
        EXPECT_EQ(bus->CurrentStateName(0), state);
    }
    bus->Play("Shangren", 0, 0);
    // The loop above left "run" true; it has to go, or it would compete with "aboard" for the
    // state.
    bus->SetBool("run", false);
    bus->SetBool("aboard", true);
    Seconds(0.4f);
    EXPECT_EQ(bus->CurrentStateName(0), "Shangren") << "the boarding parameter keeps the boarding state";
    // With the 0.4 before it this makes about 0.9 seconds, enough for the boarding clip to reach
    // its end event.
    Seconds(0.5f);
    EXPECT_EQ(Count("AboardEnd"), 1);
    // The list was never cleared, so a total of one also shows that the arrival did not play
    // again.
    EXPECT_EQ(Count("ComeEnd"), 1);
}

TEST_F(AnimationContentTest, AStudentsVariationEndsWithIdleEndEvenWhileItsParameterFlips) {
    auto* student = Model("Animations/Student/Student", {"Body", "Head", "Head/Hair", "Head/AngerMark", "Bag", "ArmL", "ArmR"});
    ASSERT_TRUE(student->Controller());
    world.Step(0.02f);
    EXPECT_EQ(student->CurrentStateName(0), "Idle");
    // As the game switches: every parameter of the list cleared, then the one wanted set.
    auto change = [&](const char* wanted) {
        for (const char* p : {"Anger", "Shangche", "Idle", "Hello", "Shake"}) student->SetBool(p, false);
        student->SetBool(wanted, true);
    };
    for (const char* variation : {"Hello", "Shake"}) {
        // Without this the second variation would count the first one's "IdleEnd" and its waiting
        // loop would stop at once.
        events.clear();
        change(variation);
        world.Step(0.02f);
        EXPECT_EQ(student->CurrentStateName(0), variation);
        // The idle cycle re-draws the variation every frame until the clip ends.
        for (int i = 0; i < 80 && Count("IdleEnd") == 0; ++i) {
            // Even passes ask for "Hello" and odd ones for "Shake", so the wanted variation
            // changes on each step while the clip plays. The loop gives up after 80 steps, or 1.6
            // seconds.
            change(i % 2 ? "Shake" : "Hello");
            world.Step(0.02f);
        }
        // The loop stops at the first event, so zero here means the clip never ended in time.
        EXPECT_EQ(Count("IdleEnd"), 1) << variation;
        // Returns to "Idle" so that the next variation starts from the same state as the first.
        change("Idle");
        world.Step(0.02f);
        EXPECT_EQ(student->CurrentStateName(0), "Idle") << variation;
    }
}

TEST_F(AnimationContentTest, AStudentBoardsGetsAngryAndJumpsOnTheSecondLayer) {
    auto* student = Model("Animations/Student/Student", {"Body", "Head", "Head/Hair", "Head/AngerMark", "Bag", "ArmL", "ArmR"});
    world.Step(0.02f);
    student->SetBool("Shangche", true);
    world.Step(0.02f);
    EXPECT_EQ(student->CurrentStateName(0), "Shangche");
    student->SetBool("Shangche", false);
    student->SetBool("Anger", true);
    world.Step(0.02f);
    EXPECT_EQ(student->CurrentStateName(0), "Anger");
    for (const char* jump : {"jump1", "jump2", "jump3"}) {
        student->Play(jump, 1, 0);
        world.Step(0.02f);
        EXPECT_EQ(student->CurrentStateName(1), jump);
        // Layer 0 keeps its own state while layer 1 jumps.
        EXPECT_EQ(student->CurrentStateName(0), "Anger");
        // Long enough for the jump to finish and layer 1 to fall back to "Empty", where the next
        // jump begins.
        Seconds(0.6f);
        EXPECT_EQ(student->CurrentStateName(1), "Empty") << jump;
    }
}

TEST_F(AnimationContentTest, TheSchoolAndTheClockPlayTheirNamedStates) {
    auto* school = Model("Animations/School/School", {"Gate", "Model", "Model/Flag"});
    auto* clock = Model("Animations/Clock/TimeColock", {"Canvas", "Canvas/Back", "Canvas/Time", "Canvas/Time/Readout"});
    world.Step(0.02f);
    for (const char* state : {"School_off", "School_ch"}) {
        school->Play(state, 0, 0);
        world.Step(0.02f);
        EXPECT_EQ(school->CurrentStateName(0), state);
    }
    EXPECT_TRUE(clock->GetCurrentClips(0).empty()) << "the clock is still until its warning";
    clock->Play("TimeColock");
    world.Step(0.02f);
    auto clips = clock->GetCurrentClips(0);
    // Stops the test here when no clip plays, since the next line reads the first element.
    ASSERT_FALSE(clips.empty());
    EXPECT_EQ(clips[0].Clip->ClipName, "TimeColock");
}

// The warning turns the dial's ring and number red: the animator drives UI colours.
TEST_F(AnimationContentTest, TheClocksWarningTurnsItsDialRed) {
    auto* clock = Model("Animations/Clock/TimeColock", {"Canvas", "Canvas/Back", "Canvas/Time", "Canvas/Time/Readout"});
    engine::Node& root = clock->GetNode();
    auto* face = root.Find("Canvas/Back")->AddComponent<engine::Image>();
    auto* number = root.Find("Canvas/Time/Readout")->AddComponent<engine::Text>();
    // Starts well outside the limits below, with red 0.25 and green 0.82, so the face passes only
    // if the animator really writes its colour.
    face->SetColor({0.25f, 0.82f, 0.42f, 1});
    world.Step(0.02f);
    clock->Play("TimeColock");
    world.Step(0.02f); // the flash starts at its reddest
    for (engine::Color c : {face->GetColor(), number->GetColor()}) {
        EXPECT_GT(c.R, 0.9f);
        EXPECT_LT(c.G, 0.6f);
    }
}

} // namespace
} // namespace scenario
