/*
 * Checks which callbacks still run after tweens are killed by id, by target or from inside a
 * callback, after their nodes are destroyed, and when the world itself ends. A test builds a World
 * first, makes nodes and tweens, and moves time by calling Step by hand, so the moment of each
 * kill is exact. The Tweens functions take no world argument, yet they act on the tweens made
 * while the test's world lives. After a kill, several tests step on past the full duration, so
 * that a completion left behind would have had time to show up in the log, counter or flag being
 * checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// Callbacks made by Note hold a pointer to this Recorder, so it must stay in place, uncopied and
// alive, while tweens may still call them. The text is copied into each callback.
struct Recorder {
    std::vector<std::string> Events;
    std::function<void()> Note(std::string what) {
        return [this, what] { Events.push_back(what); };
    }
};

TEST(TweenKill, ByIdRunsNoCompletionAndSparesOthers) {
    World world;
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b");
    Node* c = world.CreateNode("c");
    Recorder r;
    Tween::MoveX(a, 10, 1).SetEase(Ease::Linear).SetId("Game").OnComplete(r.Note("a"));
    Tween::MoveX(b, 10, 1).SetEase(Ease::Linear).SetId("Game").OnComplete(r.Note("b"));
    Tween::MoveX(c, 10, 1).SetEase(Ease::Linear).SetId("").OnComplete(r.Note("c"));
    world.Step(0.2f);
    // Two tweens carry the id, so the call returns 2. Both have run 0.2 s of a linear move to 10
    // over 1 s, which leaves them at x = 2.
    EXPECT_EQ(Tweens::Kill("Game"), 2);
    // Ten more steps bring the total to 1.2 s, beyond the duration of 1 s. The comparison of the
    // whole list then also shows that c completed once, not twice.
    for (int i = 0; i < 10; ++i) world.Step(0.1f);
    EXPECT_EQ(r.Events, std::vector<std::string>{"c"});
    EXPECT_NEAR(a->Position().x, 2.0f, 1e-4f); // stopped where it was
    EXPECT_NEAR(b->Position().x, 2.0f, 1e-4f);
    EXPECT_EQ(c->Position().x, 10.0f);
    EXPECT_EQ(Tweens::Kill("Game"), 0);
}

TEST(TweenKill, ByTargetRunsNoCompletion) {
    World world;
    Node* coin = world.CreateNode("coin");
    Node* other = world.CreateNode("other");
    Recorder r;
    Tween::LocalRotate(coin, {0, 720, 0}, 3, RotateMode::FullTurn).OnComplete(r.Note("spin"));
    Tween::Move(coin, {1, 1, 1}, 1).OnComplete(r.Note("move"));
    // A Float tween has no node of its own; SetTarget ties it to the coin, and so KillTarget
    // counts it as the third one.
    Tween::Float(0, 1, 1, [](float) {}).SetTarget(*coin).OnComplete(r.Note("float"));
    Tween::Move(other, {1, 1, 1}, 1).OnComplete(r.Note("other"));
    world.Step(0.1f);
    EXPECT_TRUE(Tweens::IsTweening(*coin));
    EXPECT_EQ(Tweens::KillTarget(*coin), 3);
    EXPECT_FALSE(Tweens::IsTweening(*coin));
    // Four more seconds pass, longer than the 3 s spin, the slowest of the killed tweens.
    for (int i = 0; i < 40; ++i) world.Step(0.1f);
    EXPECT_EQ(r.Events, std::vector<std::string>{"other"});
}

TEST(TweenKill, CompleteFlagAppliesTheEndAndRunsCompletion) {
    World world;
    Node* n = world.CreateNode("n");
    Recorder r;
    Tween::Move(n, {3, 0, 0}, 1).SetId("Game").SetDelay(5).OnComplete(r.Note("done"));
    world.Step(0.1f); // still in its delay
    // The completion runs inside Kill itself: the log and the position are checked with no step in
    // between. The end value is applied although the tween never left its delay of 5 s.
    EXPECT_EQ(Tweens::Kill("Game", true), 1);
    EXPECT_EQ(r.Events, std::vector<std::string>{"done"});
    EXPECT_EQ(n->Position(), Vec3(3, 0, 0));
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(TweenKill, TweensMadeThisFrameAreKilledToo) {
    World world;
    Node* n = world.CreateNode("n");
    bool ran = false;
    Tween::Move(n, {3, 0, 0}, 1).SetId("Game").OnUpdate([&] { ran = true; });
    Tweens::Kill("Game"); // a level load right after the tween was made
    world.Step(0.1f);
    EXPECT_FALSE(ran);
    EXPECT_EQ(n->Position(), Vec3(0, 0, 0));
}

TEST(TweenKill, NestedTweensAreKilledById) {
    World world;
    Node* n = world.CreateNode("n");
    Recorder r;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::MoveX(n, 1, 0.2f).SetEase(Ease::Linear).SetId("first").OnComplete(r.Note("first")));
    s.Append(Tween::MoveX(n, 2, 0.2f).SetEase(Ease::Linear).OnComplete(r.Note("second")));
    s.OnComplete(r.Note("sequence"));
    // The id is looked up inside the sequence as well. The count is 1 because the sequence itself
    // does not carry this id.
    EXPECT_EQ(Tweens::Kill("first"), 1);
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    // The sequence keeps its timing; only the killed part is skipped.
    EXPECT_EQ(r.Events, (std::vector<std::string>{"second", "sequence"}));
    EXPECT_EQ(n->Position().x, 2.0f);
}

TEST(TweenTarget, DestroyedTargetIsDroppedWithoutRunning) {
    World world;
    Node* owner = world.CreateNode("owner");
    Node* mover = world.CreateNode("mover");
    int updates = 0;
    bool completed = false;
    // Covers both ways a tween gets its target: SetTarget for the float, the moved node itself for
    // the move. The update count must stay 0, so the drop has to come before the first value is
    // written.
    TweenHandle floatTween = Tween::Float(0, 1, 1, [&](float) { ++updates; }).SetTarget(*owner).OnComplete([&] { completed = true; });
    TweenHandle moveTween = Tween::Move(mover, {5, 5, 5}, 1).OnComplete([&] { completed = true; });
    world.Destroy(*owner);
    world.Destroy(*mover);
    world.Step(0.1f); // gone at the end of this frame; the tween step already sees the request
    for (int i = 0; i < 20; ++i) world.Step(0.1f);
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(floatTween.IsActive());
    EXPECT_FALSE(moveTween.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(TweenTarget, TargetDestroyedMidwayStopsAtOnce) {
    World world;
    Node* n = world.CreateNode("n");
    int updates = 0;
    Tween::MoveX(n, 10, 1).OnUpdate([&] { ++updates; });
    world.Step(0.1f);
    world.Step(0.1f);
    world.Destroy(*n);
    world.Step(0.1f);
    world.Step(0.1f);
    // One update for each of the two steps before Destroy. A third would mean that the step right
    // after the request still wrote to the node.
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(TweenTarget, CompletingAKilledTargetRunsNothing) {
    World world;
    Node* n = world.CreateNode("n");
    bool completed = false;
    Tween::MoveX(n, 10, 1).SetId("Game").OnComplete([&] { completed = true; });
    world.Destroy(*n);
    world.Step(0.1f);
    // Asking for completion must not bring the tween back: applying its end would write to a node
    // that is gone.
    Tweens::Kill("Game", true);
    EXPECT_FALSE(completed);
}

TEST(TweenCallbacks, UpdateThatKillsItsOwnTween) {
    World world;
    int updates = 0;
    bool completed = false;
    // Declared before the tween is made because the callback captures it by reference; it is
    // filled before the first step can run that callback.
    TweenHandle self;
    self = Tween::Float(0, 1, 1, [](float) {}).OnUpdate([&] {
        if (++updates == 3) self.Kill();
    });
    self.OnComplete([&] { completed = true; });
    // 1.5 s in all, past the duration of 1 s, so a tween that outlived its own kill would reach
    // its completion.
    for (int i = 0; i < 15; ++i) world.Step(0.1f);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(TweenCallbacks, CallbacksThatReplaceThemselves) {
    World world;
    int first = 0, second = 0, completions = 0;
    TweenHandle h;
    std::string big(100, 'x'); // a capture too large to live inside the function object
    h = Tween::Float(0, 1, 0.3f, [](float) {}).OnUpdate([&, big] {
        ++first;
        // Replaces the function that is running right now. Its captured string lives on the heap,
        // so the running function must be kept alive until it returns. Over three updates of 0.1 s
        // the first one runs this and the other two run the replacement: first = 1, second = 2.
        h.OnUpdate([&, big] { ++second; });
    });
    h.OnComplete([&, big] {
        ++completions;
        h.OnComplete([&] { completions += 100; }); // too late: it has completed
    });
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(completions, 1);
}

TEST(TweenCallbacks, CompletionThatKillsItsOwnIdAndStartsANewTween) {
    World world;
    Node* n = world.CreateNode("n");
    std::vector<std::string> log;
    Tween::MoveX(n, 1, 0.2f).SetEase(Ease::Linear).SetId("Game").OnComplete([&] {
        log.push_back("first done");
        Tweens::Kill("Game"); // itself, already complete: nothing more runs
        Tween::MoveX(n, 2, 0.2f).SetEase(Ease::Linear).SetId("Game").OnComplete([&] { log.push_back("second done"); });
    });
    world.Step(0.1f);
    world.Step(0.1f);
    EXPECT_EQ(log, std::vector<std::string>{"first done"});
    EXPECT_EQ(n->Position().x, 1.0f); // the new tween starts with the next frame
    world.Step(0.1f);
    // The new tween read its start at x = 1, and half of its 0.2 s has passed on the way to 2.
    EXPECT_NEAR(n->Position().x, 1.5f, 1e-5f);
    world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"first done", "second done"}));
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(TweenCallbacks, CompletionThatKillsAnotherPendingTween) {
    World world;
    bool secondRan = false;
    TweenHandle second;
    Tween::Float(0, 1, 0.1f, [](float) {}).OnComplete([&] { second.Kill(); });
    // Made after the tween that kills it, and both would finish in the same step. The first
    // completes earlier in that step, so this one must be skipped before its setter is called even
    // once.
    second = Tween::Float(0, 1, 0.1f, [&](float) { secondRan = true; });
    world.Step(0.1f);
    EXPECT_FALSE(secondRan);
}

// Makes a tween from its per-frame update, as game code does.
class Starter : public Component {
public:
    ENGINE_COMPONENT(Starter)
    float Value = 0;
    // Limits Update to a single tween. Without it a new tween would be made each frame, all of
    // them writing to Value.
    bool Made = false;

protected:
    void Update() override {
        if (Made) return;
        Made = true;
        // The setter keeps a pointer to this component and no target is set, so the component has
        // to outlive the tween.
        Tween::Float(0, 1, 1, [this](float v) { Value = v; }).SetEase(Ease::Linear);
    }
};

TEST(TweenTiming, TweenMadeInAnUpdateFirstMovesNextFrame) {
    World world;
    Starter* s = world.CreateNode("s")->AddComponent<Starter>();
    world.Step(0.1f);
    EXPECT_TRUE(s->Made);
    EXPECT_EQ(s->Value, 0.0f);
    world.Step(0.1f);
    // One step of 0.1 s out of 1 s. If the frame that made the tween had counted too, the value
    // would be 0.2.
    EXPECT_NEAR(s->Value, 0.1f, 1e-6f);
}

TEST(TweenSystem, WorldShutdownDropsTweensSilently) {
    // Lives outside the inner block, so the callback would still have a valid place to write while
    // the world is being torn down with the tween only a tenth done.
    bool completed = false;
    {
        World world;
        Node* n = world.CreateNode("n");
        Tween::Move(n, {1, 0, 0}, 1).OnComplete([&] { completed = true; });
        world.Step(0.1f);
    }
    EXPECT_FALSE(completed);
}

} // namespace
