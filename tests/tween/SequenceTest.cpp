/*
 * Plays sequences at a fixed step and checks when each part starts, ends and reports. Children go
 * in through Append, Join, Insert, AppendInterval and AppendCallback before the first step, and
 * the sequence then runs them on its own timeline. Completions are logged in order, in some tests
 * with the frame number, so a log shows both order and timing. Other tests kill a part or the
 * whole in the middle of a run, or offer a tween that is already running on its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

namespace {

// The coin burst: out to the burst point, a pause, then into the target.
TEST(Sequence, AppendsAndPausesAtAFixedStep) {
    World world;
    Node* coin = world.CreateNode("coin");
    std::vector<std::string> log;
    int frame = 0;
    // The frame is captured by reference and read when the callback fires, so a mark names the
    // frame of completion, not the one in which the callback was made.
    auto note = [&](std::string what) { return [&log, &frame, what] { log.push_back(what + "@" + std::to_string(frame)); }; };
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Move(coin, {4, 0, 0}, 0.4f).SetEase(Ease::OutCubic).OnComplete(note("burst")));
    s.AppendInterval(0.2f + 0.3f);
    s.Append(Tween::Move(coin, {4, 8, 0}, 0.8f).SetEase(Ease::InCubic).OnComplete(note("arrive")));
    s.OnComplete(note("sequence"));
    // 0.4 for the burst, 0.5 for the pause and 0.8 for the arrival.
    EXPECT_FLOAT_EQ(s.Duration(), 1.7f);
    std::vector<Vec3> at;
    for (frame = 1; frame <= 20; ++frame) {
        world.Step(0.1f);
        // The entry at index i holds the position after frame i + 1; hence the "f - 1" below.
        // Index 10 is frame 11, at 1.1 s, which is 0.2 s into the second move of 0.8 s.
        at.push_back(coin->Position());
    }
    // With steps of 0.1 s the burst ends at 0.4 s, frame 4, and the whole at 1.7 s, frame 17. In
    // that last frame the child reports before its sequence.
    EXPECT_EQ(log, (std::vector<std::string>{"burst@4", "arrive@17", "sequence@17"}));
    EXPECT_NEAR(at[1].x, 4 * (1 - 0.125f), 1e-4f); // OutCubic at half of the burst
    for (int f = 4; f <= 9; ++f) { // the pause
        EXPECT_EQ(at[static_cast<size_t>(f - 1)].x, 4.0f) << f;
        EXPECT_NEAR(at[static_cast<size_t>(f - 1)].y, 0.0f, 1e-6f) << f;
    }
    // The second move starts from the burst point: InCubic a quarter in.
    EXPECT_NEAR(at[10].y, 8 * (0.25f * 0.25f * 0.25f), 1e-4f);
    EXPECT_EQ(at[16], Vec3(4, 8, 0));
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(Sequence, AStepSpanningTwoChildrenFinishesTheFirstBeforeTheSecondBegins) {
    World world;
    // Raises the clock's limit on a single step, so that the 0.6 s below arrive whole.
    world.GetClock().MaximumDeltaTime = 10;
    Node* n = world.CreateNode("n");
    std::vector<std::string> log;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::MoveX(n, 2, 0.1f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("first"); }));
    s.Append(Tween::MoveX(n, 6, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("second"); }));
    // The first move uses 0.1 s and the other 0.5 s go to the second. The end of the first, x = 2,
    // must be written before the second reads its start: 2 + 0.5 * (6 - 2) = 4.
    world.Step(0.6f);
    EXPECT_EQ(log, std::vector<std::string>{"first"});
    EXPECT_NEAR(n->Position().x, 4.0f, 1e-4f); // from 2, half-way to 6
}

TEST(Sequence, JoinInsertCallbackAndChildDelay) {
    World world;
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b");
    std::vector<std::string> log;
    int frame = 0;
    auto note = [&](std::string what) { return [&log, &frame, what] { log.push_back(what + "@" + std::to_string(frame)); }; };
    Sequence s = Tween::NewSequence();
    s.Append(Tween::MoveX(a, 1, 0.3f).OnComplete(note("a")));
    s.Join(Tween::MoveX(b, 1, 0.5f).OnComplete(note("b")));           // alongside a
    s.AppendCallback(note("call"));                                     // after the longer of them
    s.Append(Tween::MoveY(a, 1, 0.2f).SetDelay(0.1f).OnComplete(note("a up"))); // delay inside its slot
    // Placed at an absolute time: it runs from 0.1 to 0.2 s whatever was appended before. For the
    // rest, a ends at 0.3, b and the callback come at 0.5, and the last move waits until 0.6 and
    // ends at 0.8.
    s.Insert(0.1f, Tween::MoveY(b, 1, 0.1f).OnComplete(note("b up")));
    for (frame = 1; frame <= 10; ++frame) world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b up@2", "a@3", "b@5", "call@5", "a up@8"}));
}

TEST(Sequence, KilledWholeOrByAChildsTarget) {
    World world;
    Node* coin = world.CreateNode("coin");
    Node* other = world.CreateNode("other");
    std::vector<std::string> log;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::MoveX(coin, 1, 0.2f).OnComplete([&] { log.push_back("coin"); }));
    s.Append(Tween::MoveX(other, 1, 0.2f).OnComplete([&] { log.push_back("other"); }));
    s.SetId("Game").OnComplete([&] { log.push_back("sequence"); });
    world.Step(0.1f);
    // The killed part's time still passes. The second move and the sequence finish within the 0.6
    // s stepped in all, as the timeline is 0.4 s long.
    Tweens::KillTarget(*coin); // only the coin's part
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"other", "sequence"}));

    log.clear();
    Sequence t = Tween::NewSequence();
    t.Append(Tween::MoveX(coin, 2, 0.2f).OnComplete([&] { log.push_back("coin"); }));
    t.SetId("Game").OnComplete([&] { log.push_back("sequence"); });
    world.Step(0.1f);
    // The id sits on the sequence, so the whole counts as one and its child goes with it. The
    // earlier sequence with the same id has already finished and adds nothing.
    EXPECT_EQ(Tweens::Kill("Game"), 1);
    for (int i = 0; i < 5; ++i) world.Step(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST(Sequence, ArrivalKillingTheCoinsSpinLetsTheSequenceFinish) {
    World world;
    Node* coin = world.CreateNode("coin");
    bool sequenceDone = false;
    bool spinDone = false;
    Tween::LocalRotate(coin, {0, 700, 0}, 3, RotateMode::FullTurn).SetEase(Ease::Linear).OnComplete([&] { spinDone = true; });
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Move(coin, {0, 1, 0}, 0.3f));
    // This kills by target from the completion of a child that has the same target, while the
    // sequence is being stepped. The endless-looking spin goes, but the sequence has to carry on
    // to its own completion.
    s.Append(Tween::Move(coin, {0, 2, 0}, 0.3f).OnComplete([&] { Tweens::KillTarget(*coin); }));
    s.OnComplete([&] { sequenceDone = true; });
    // 4 s, longer than the 3 s spin, so a spin that had survived would have set its flag.
    for (int i = 0; i < 40; ++i) world.Step(0.1f);
    EXPECT_TRUE(sequenceDone);
    EXPECT_FALSE(spinDone);
    EXPECT_EQ(Tweens::Count(), 0);
}

TEST(Sequence, RefusesTweensThatAlreadyRun) {
    World world;
    LogCapture log;
    Node* n = world.CreateNode("n");
    TweenHandle running = Tween::MoveX(n, 1, 1);
    world.Step(0.1f);
    Sequence s = Tween::NewSequence();
    s.Append(running);
    EXPECT_TRUE(log.Contains("Sequence.Append"));
    EXPECT_TRUE(running.IsActive()); // it runs on alone
    world.Step(0.1f);
    // Two steps of 0.1 s and no ease set, so the default curve shows: 1 - 0.8 * 0.8 = 0.36. A
    // refused Append must leave the tween's time and start untouched.
    EXPECT_NEAR(n->Position().x, 1 - 0.8f * 0.8f, 1e-4f); // OutQuad at 0.2
}

} // namespace
