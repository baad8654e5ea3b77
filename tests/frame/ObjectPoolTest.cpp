/*
 * Checks a pool that keeps a first-in, first-out queue of inactive nodes for each path. Create
 * hands out a queued node or makes a tagged copy, and the path in that tag tells Recycle which
 * queue the node goes back to. The fixture writes one small prefab and offers two root nodes as
 * parents, so that a change of parent shows. Destroy takes full effect only when the world is
 * stepped, and the tests use both sides of that moment.
 */
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"
#include "frame/FrameTypes.h"
#include "frame/ObjectPool.h"
#include "frame/PoolTag.h"
#include "frame/TaskManager.h"
#include "tests/content/ContentFolder.h"

using namespace Frame;
using frametest::Dt;

namespace {

const std::string CoinPath = "Prefabs/UI/Coin";

class ObjectPoolTest : public frametest::FrameTest {
protected:
    // The members are initialised before this body runs, so the content folder already exists. The
    // prefab's offset of 1 on x differs from the default placement, so a test can see that it is
    // kept.
    ObjectPoolTest() {
        RegisterFrameTypes();
        folder.Write(CoinPath + ".prefab.json", R"({"name": "Coin", "position": [1, 0, 0], "children": [{"name": "Icon"}]})");
    }
    testcontent::ContentFolder folder;
    ObjectPool& pool = ObjectPool::Instance();
    engine::Node* a = world.CreateNode("A");
    engine::Node* b = world.CreateNode("B");
};

TEST_F(ObjectPoolTest, AnEmptyQueueLoadsAFreshTaggedCopy) {
    engine::Node* coin = pool.Create(CoinPath, a);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Parent(), a);
    EXPECT_TRUE(coin->ActiveSelf());
    EXPECT_EQ(coin->LocalPosition(), engine::Vec3(1, 0, 0)) << "the template's placement, relative to the parent";
    ASSERT_NE(coin->GetComponent<PoolTag>(), nullptr);
    EXPECT_EQ(coin->GetComponent<PoolTag>()->path, CoinPath);
    EXPECT_NE(pool.Create(CoinPath, a), coin) << "nothing was queued";
}

TEST_F(ObjectPoolTest, ARecycledNodeComesBackActiveUnderTheNewParentWhereItWasLeft) {
    // The parents stand apart to show which placement survives. At world (3, 4, 5) under A the
    // coin's local position is (-7, 4, 5); keeping that under B would land it at (-7, 4, 0). The
    // pool has to keep the world position instead.
    a->SetPosition({10, 0, 0});
    b->SetPosition({0, 0, -5});
    engine::Node* coin = pool.Create(CoinPath, a);
    coin->SetPosition({3, 4, 5});
    pool.Recycle(coin, nullptr);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(coin->Parent(), a) << "no parent given: it stays where it is";
    EXPECT_EQ(pool.QueuedCount(CoinPath), 1);

    engine::Node* again = pool.Create(CoinPath, b);
    EXPECT_EQ(again, coin);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->Parent(), b);
    const engine::Vec3 p = again->Position();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 4, 1e-5f);
    EXPECT_NEAR(p.z, 5, 1e-5f);
    EXPECT_EQ(pool.QueuedCount(CoinPath), 0);
}

TEST_F(ObjectPoolTest, ANoneParentMeansTheSceneRoot) {
    // The coin goes from a to b when recycled, so the null parent below has to detach it from a
    // real one.
    engine::Node* coin = pool.Create(CoinPath, a);
    pool.Recycle(coin, b);
    EXPECT_EQ(coin->Parent(), b);
    EXPECT_EQ(pool.Create(CoinPath, nullptr), coin);
    EXPECT_EQ(coin->Parent(), nullptr);
}

TEST_F(ObjectPoolTest, ADestroyedQueuedNodeDropsItsWholeQueue) {
    engine::Node* first = pool.Create(CoinPath, a);
    engine::Node* second = pool.Create(CoinPath, a);
    pool.Recycle(first, nullptr);
    pool.Recycle(second, nullptr);
    // Only the head of the queue is destroyed, and the step completes it. The node behind it is
    // still alive but is given up together with the queue.
    world.Destroy(*first);
    world.Step(Dt);
    engine::Node* fresh = pool.Create(CoinPath, a);
    EXPECT_NE(fresh, second);
    EXPECT_FALSE(second->ActiveSelf()) << "left in the scene, inactive";
    EXPECT_EQ(second->Parent(), a);
    EXPECT_EQ(pool.QueuedCount(CoinPath), 0) << "and no longer tracked";
}

TEST_F(ObjectPoolTest, ANodeAboutToBeDestroyedIsNotHandedOut) {
    engine::Node* coin = pool.Create(CoinPath, a);
    pool.Recycle(coin, nullptr);
    // No step follows, so the node still exists and is only marked. The pool has to look at the
    // mark, since the reference is not yet dead.
    world.Destroy(*coin);
    EXPECT_NE(pool.Create(CoinPath, a), coin);
}

TEST_F(ObjectPoolTest, DelayedRecycleQueuesAfterTheDelayAndSurvivesALevelLoad) {
    engine::Node* coin = pool.Create(CoinPath, a);
    pool.Recycle(coin, 0.5f);
    // Stops the tasks of "Game" while the delay is running, so the delayed recycle must not belong
    // to that group.
    TaskManager::StopTask("Game");
    // At about 30 steps to 0.5 seconds, 20 steps stop short of the delay and 40 are past it.
    Steps(20);
    EXPECT_TRUE(coin->ActiveSelf());
    Steps(20);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(pool.QueuedCount(CoinPath), 1);
}

TEST_F(ObjectPoolTest, DelayedRecycleOfANodeDestroyedMeanwhileDoesNothing) {
    engine::Node* coin = pool.Create(CoinPath, a);
    engine::LogCapture capture;
    pool.Recycle(coin, 2.0f);
    // Some 0.5 of the 2 seconds pass before the node is destroyed, and the next 120 steps run
    // beyond the due time. The empty log shows that the delayed path drops a dead node quietly,
    // where Recycle on a null node logs a line.
    Steps(30);
    world.Destroy(*coin);
    Steps(120);
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(pool.QueuedCount(CoinPath), 0);
}

TEST_F(ObjectPoolTest, FailuresLogOneLineAndChangeNothing) {
    engine::LogCapture capture;
    EXPECT_EQ(pool.Create("Prefabs/UI/Missing", a), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Text, "预设读取失败:Prefabs/UI/Missing");
    // Emptied between the cases, so that each size check counts the lines of its own call.
    capture.Clear();

    pool.Recycle(nullptr, a);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Text, "回收失败，对象为空！");
    capture.Clear();

    engine::Node* untagged = world.CreateNode("untagged", a);
    pool.Recycle(untagged, b);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Text, "回收失败，标识丢失！");
    // The tag is checked before anything is altered, so a refused node stays active and under its
    // old parent.
    EXPECT_TRUE(untagged->ActiveSelf());
    EXPECT_EQ(untagged->Parent(), a);
    capture.Clear();

    // The cast picks the overload that takes a template node. Without a node there is no name to
    // report, so the line ends at the colon.
    EXPECT_EQ(pool.Create(static_cast<const engine::Node*>(nullptr), a), nullptr);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].Text, "预设读取失败:");
}

TEST_F(ObjectPoolTest, PoolInitQueuesInactiveCopies) {
    pool.PoolInit(CoinPath, 0, a);
    EXPECT_EQ(a->ChildCount(), 0);
    pool.PoolInit(CoinPath, 3, a);
    EXPECT_EQ(pool.QueuedCount(CoinPath), 3);
    ASSERT_EQ(a->ChildCount(), 3);
    for (engine::Node* child : a->Children()) EXPECT_FALSE(child->ActiveSelf());
    engine::Node* oldest = a->Child(0);
    // Child 0 was made and queued first, so it is the first to be handed out, and moving it to b
    // leaves two under a.
    EXPECT_EQ(pool.Create(CoinPath, b), oldest) << "first in, first out";
    EXPECT_EQ(a->ChildCount(), 2);
}

TEST_F(ObjectPoolTest, ATemplateNodeIsKeyedByItsName) {
    engine::Node* shape = world.CreateNode("Toast");
    world.CreateNode("Label", shape);
    engine::Node* copy = pool.Create(shape, a);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shape);
    EXPECT_EQ(copy->GetComponent<PoolTag>()->path, "Toast");
    EXPECT_EQ(copy->ChildCount(), 1);
    EXPECT_EQ(shape->GetComponent<PoolTag>(), nullptr) << "the template is left alone";
    pool.Recycle(copy, nullptr);
    // The copy was queued under "Toast", and asking with the template again leads to that same
    // queue.
    EXPECT_EQ(pool.Create(shape, b), copy);
    // A copy of a pooled node carries one tag, not two.
    engine::Node* second = pool.Create(copy, b);
    EXPECT_EQ(second->GetComponents<PoolTag>().size(), 1u);
}

TEST_F(ObjectPoolTest, RecycleObjsGivesBackInListOrderAndClearForgetsQueues) {
    engine::Node* first = pool.Create(CoinPath, a);
    engine::Node* second = pool.Create(CoinPath, a);
    // Listed against the order of creation, so that getting second back first can only come from
    // the list order.
    pool.RecycleObjs({second, first});
    EXPECT_EQ(pool.Create(CoinPath, b), second);
    pool.Recycle(second, nullptr);
    // By now first is queued from the list and second behind it, so a surviving queue would hand
    // one of them out below.
    pool.Clear();
    EXPECT_EQ(pool.QueuedCount(CoinPath), 0);
    EXPECT_FALSE(first->ActiveSelf()) << "queued nodes are neither destroyed nor activated";
    engine::Node* fresh = pool.Create(CoinPath, b);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
}

} // namespace
