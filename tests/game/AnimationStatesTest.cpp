/*
 * Checks how animation states are switched and timed, how clip events reach listeners, and how a
 * student's idle variations follow from both. The first tests call the static helpers of
 * GameSystem on small controllers built in memory. The relay tests then send messages by hand and
 * from a playing clip. The student tests join these parts: game state and world steps drive a
 * countdown, its end sets a variation, and an "IdleEnd" message through the relay starts the next
 * round. GameSystem::LastState is shared by every animator, so the order of calls matters.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/anim/Animator.h"
#include "game/GameSystem.h"
#include "game/AniEventManager.h"
#include "game/StudentControl.h"

using Game::GameSystem;
using gametest::GameTest;

namespace {

// Serves both as the list ChangeAnima clears and as the order of the flags that Params returns, so
// the rows of expected values below depend on this order.
const std::vector<std::string> Bus{"Idle", "run", "aboard"};

class AnimationStatesTest : public GameTest {
protected:
    // The new animator has one boolean parameter for each name in Bus, each false at first.
    engine::Animator* MakeAnimator(const std::string& name) {
        auto* a = world.CreateNode(name)->AddComponent<engine::Animator>();
        a->SetController(BoolController(Bus));
        return a;
    }
    static std::vector<bool> Params(const engine::Animator* a) {
        std::vector<bool> v;
        for (const auto& n : Bus) v.push_back(a->GetBool(n));
        return v;
    }
};

// One row: a call of ChangeAnima on controller a or b, and the parameters of both afterwards.
struct AnimaCall {
    char On;
    const char* State;
    bool Reset, Stop;
    std::vector<bool> A, B;
    // Expected LastState after the call; it changes even when Stop is set and no parameter is
    // switched on.
    const char* LastAfter;
};

// Call 2 asks b for "Idle", which b has not shown, but the shared name is already "Idle", so
// nothing is set. Call 4 repeats "run" on a and works because of reset. Call 5 clears b and still
// records "aboard", which is why the last call can switch a back to "Idle" without reset.
TEST_F(AnimationStatesTest, TheLastStateIsOneNameSharedByEveryController) {
    engine::Animator* a = MakeAnimator("a");
    engine::Animator* b = MakeAnimator("b");
    const std::vector<AnimaCall> calls = {
        {'a', "Idle", false, false, {true, false, false}, {false, false, false}, "Idle"},
        // The same name again without reset changes nothing, on a or on any other controller.
        {'a', "Idle", false, false, {true, false, false}, {false, false, false}, "Idle"},
        {'b', "Idle", false, false, {true, false, false}, {false, false, false}, "Idle"},
        {'b', "run", false, false, {true, false, false}, {false, true, false}, "run"},
        // Reset forces the switch.
        {'a', "run", true, false, {false, true, false}, {false, true, false}, "run"},
        // Stop only clears.
        {'b', "aboard", true, true, {false, true, false}, {false, false, false}, "aboard"},
        {'a', "Idle", false, false, {true, false, false}, {false, false, false}, "Idle"},
    };
    // With no name stored, the first call cannot be taken for a repeat.
    EXPECT_FALSE(GameSystem::LastState.has_value());
    for (size_t i = 0; i < calls.size(); ++i) {
        const AnimaCall& c = calls[i];
        GameSystem::ChangeAnima(c.On == 'a' ? a : b, c.State, Bus, c.Reset, c.Stop);
        EXPECT_EQ(Params(a), c.A) << "call " << i;
        EXPECT_EQ(Params(b), c.B) << "call " << i;
        EXPECT_EQ(GameSystem::LastState.value_or(""), c.LastAfter) << "call " << i;
    }
}

TEST_F(AnimationStatesTest, ANameOutsideTheListIsSetAfterTheListIsCleared) {
    engine::Animator* a = world.CreateNode("a")->AddComponent<engine::Animator>();
    a->SetController(BoolController({"Idle", "run", "aboard", "extra"}));
    a->SetBool("run", true);
    // "extra" is a parameter of the controller but missing from Bus. Clearing walks the list,
    // while the requested name is set whether or not the list holds it.
    GameSystem::ChangeAnima(a, "extra", Bus, false, false);
    EXPECT_FALSE(a->GetBool("run"));
    EXPECT_TRUE(a->GetBool("extra"));
}

TEST_F(AnimationStatesTest, AnimatorLengthDividesByTheSquareOfTheStateSpeed) {
    auto c = std::make_shared<engine::AnimatorController>();
    auto clip = [](const char* name, float length) {
        auto k = std::make_shared<engine::AnimationClip>();
        k->ClipName = name;
        k->Length = length;
        return k;
    };
    // "Hello" appears twice with lengths 2 and 9, so that the result shows which of them the
    // lookup takes.
    c->Clips = {clip("Hello", 2), clip("Shake", 3), clip("Hello", 9)};
    engine::AnimatorLayer layer;
    // "Fast" stands first in the layer and is the state the animator is in for the first lengths;
    // its speed of 2 gives the divisor 2 * 2 = 4.
    layer.States.push_back(State("Fast", "Shake", 2, true));
    layer.States.push_back(State("Still", "Shake", 0, true));
    c->Layers.push_back(layer);
    ASSERT_TRUE(c->Prepare("test"));
    auto* a = world.CreateNode("a")->AddComponent<engine::Animator>();
    a->SetController(c);

    // "Hello" is used by no state, yet its length is divided too: the speed comes from the current
    // state, not from the clip that was asked for.
    EXPECT_FLOAT_EQ(GameSystem::GetAnimatorLength(a, "Hello"), 2.0f / 4); // the first of equal names
    EXPECT_FLOAT_EQ(GameSystem::GetAnimatorLength(a, "Shake"), 3.0f / 4);
    // The lookup respects case, and an unknown name gives 0.
    EXPECT_EQ(GameSystem::GetAnimatorLength(a, "hello"), 0);
    a->Play("Still", 0);
    // In "Still" the speed is 0, so 3 is divided by 0 in floating point, which gives infinity.
    EXPECT_EQ(GameSystem::GetAnimatorLength(a, "Shake"), std::numeric_limits<float>::infinity());
}

TEST_F(AnimationStatesTest, TheRelayCallsListenersInOrderAndRemovesTheLatestEqualOne) {
    auto* relay = world.CreateNode("model")->AddComponent<AniEventManager>();
    relay->HandleMessage("ComeEnd"); // no listener: nothing happens
    std::vector<std::string> heard;
    int owner1 = 0, owner2 = 0;
    relay->AddListener(&owner1, "Op", [&](const std::string& s) { heard.push_back("1a:" + s); });
    relay->AddListener(&owner2, "Op", [&](const std::string& s) { heard.push_back("2:" + s); });
    // The same owner and name as the first listener, so that a removal has two equal entries to
    // choose between.
    relay->AddListener(&owner1, "Op", [&](const std::string& s) { heard.push_back("1b:" + s); });
    relay->HandleMessage("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"1a:x", "2:x", "1b:x"}));

    heard.clear();
    // One call removes one entry, the later "1b"; "1a" keeps its place ahead of "2".
    relay->RemoveListener(&owner1, "Op");
    // Owner and name must both match, so owner2 stays registered.
    relay->RemoveListener(&owner2, "Other"); // not registered under that name
    relay->HandleMessage("y");
    EXPECT_EQ(heard, (std::vector<std::string>{"1a:y", "2:y"}));
}

TEST_F(AnimationStatesTest, AClipEventReachesTheRelayOnTheAnimatorsNode) {
    auto c = std::make_shared<engine::AnimatorController>();
    auto k = std::make_shared<engine::AnimationClip>();
    k->ClipName = "Come";
    k->Length = 0.1f;
    // The event sits exactly on the end of the clip, the edge where a time comparison could miss
    // it.
    k->Events.push_back({0.1f, "ComeEnd"});
    c->Clips = {k};
    engine::AnimatorLayer layer;
    layer.States.push_back(State("Come", "Come", 1, false));
    c->Layers.push_back(layer);
    ASSERT_TRUE(c->Prepare("test"));
    engine::Node* model = world.CreateNode("model");
    model->AddComponent<engine::Animator>()->SetController(c);
    auto* relay = model->AddComponent<AniEventManager>();
    std::vector<std::string> heard;
    relay->AddListener(this, "Op", [&](const std::string& s) { heard.push_back(s); });
    // Ten steps of 0.02 s run for 0.2 s, twice the clip's length. The state does not loop, so the
    // event is heard once.
    Steps(10);
    EXPECT_EQ(heard, (std::vector<std::string>{"ComeEnd"}));
}

class StudentIdleTest : public GameTest {
protected:
    void SetUp() override {
        control = IdleControl();
        engine::Node* model = world.CreateNode("Student");
        animator = model->AddComponent<engine::Animator>();
        // The parameters come from the control's own list, which holds "Idle", "Hello" and "Shake"
        // among others.
        animator->SetController(BoolController(control->studentStates));
        relay = model->AddComponent<AniEventManager>();
        idle = model->AddComponent<StudentControl>();
        // These links are made by hand before the first world step, in place of a prefab.
        idle->animator = animator;
        idle->aniEventManager = relay;
        idle->Changetime = 3;
    }
    // Accepts either variation, so the tests do not depend on which one is chosen.
    bool Varied() const { return animator->GetBool("Hello") || animator->GetBool("Shake"); }

    GameControl* control = nullptr;
    engine::Animator* animator = nullptr;
    AniEventManager* relay = nullptr;
    StudentControl* idle = nullptr;
};

TEST_F(StudentIdleTest, TheFirstVariationComesAfterTheIdleTimeAndTheFrameThatRanItOut) {
    control->gameState(GameState::Game);
    // Quarter-second frames keep the countdown exact: 12 frames reach 0, the 13th takes it
    // below 0, the 14th chooses a variation.
    for (int frame = 1; frame <= 13; ++frame) {
        world.Step(0.25f);
        ASSERT_FALSE(Varied()) << "frame " << frame;
        ASSERT_TRUE(idle->stopcutdown);
    }
    world.Step(0.25f);
    EXPECT_TRUE(Varied());
    EXPECT_FALSE(idle->stopcutdown);
    EXPECT_FLOAT_EQ(idle->cutdown, 3);

    // Until "IdleEnd" the countdown stays reloaded; then it runs again and "Idle" is back.
    Steps(5, 0.25f);
    EXPECT_FALSE(idle->stopcutdown);
    EXPECT_FLOAT_EQ(idle->cutdown, 3);
    relay->HandleMessage("IdleEnd");
    EXPECT_TRUE(idle->stopcutdown);
    EXPECT_TRUE(animator->GetBool("Idle"));
    EXPECT_FALSE(Varied());
    // The reloaded countdown of 3 loses one frame of 0.25, which shows that it is running again.
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(idle->cutdown, 2.75f);
}

TEST_F(StudentIdleTest, TheCycleStandsStillOutsidePlay) {
    for (GameState s : {GameState::None, GameState::Arrive, GameState::End}) {
        control->gameState(s);
        // Thirty frames are 7.5 s, well past the 3 s idle time, so a running countdown would have
        // shown itself.
        Steps(30, 0.25f);
        EXPECT_FALSE(Varied()) << ToString(s);
        EXPECT_FLOAT_EQ(idle->cutdown, 3) << ToString(s);
    }
    // It runs in Run as in Game.
    control->gameState(GameState::Run);
    // Fourteen frames are enough because the countdown is still at its full 3.
    Steps(14, 0.25f);
    EXPECT_TRUE(Varied());
}

TEST_F(StudentIdleTest, IdleEndOutsidePlayOrAfterPickupChangesNothing) {
    control->gameState(GameState::Game);
    // Brings the student into a variation, where it waits for "IdleEnd".
    Steps(14, 0.25f);
    ASSERT_FALSE(idle->stopcutdown);
    control->gameState(GameState::End);
    relay->HandleMessage("IdleEnd");
    EXPECT_FALSE(idle->stopcutdown);

    control->gameState(GameState::Game);
    // The state is Game again here, so stopAni alone has to hold the message back.
    idle->stopAni = true;
    relay->HandleMessage("IdleEnd");
    EXPECT_FALSE(idle->stopcutdown);
    relay->HandleMessage("Other");
    EXPECT_FALSE(idle->stopcutdown);
}

} // namespace
