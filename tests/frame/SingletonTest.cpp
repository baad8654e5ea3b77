/*
 * Checks how singletons are found, made, kept and replaced, with MessageCenter standing for the
 * component kind. Instance first looks for a component in the scene and otherwise makes a node
 * under one shared root that is kept across scene changes. After an application quit it still
 * returns a live instance but makes none. Tests that destroy nodes step the world before asking
 * again, so that the destruction is complete.
 */
#include "FrameFixture.h"
#include "engine/content/Prefab.h"
#include "frame/FrameTypes.h"
#include "frame/PoolTag.h"
#include "frame/Task.h"
#include "frame/Utils.h"
#include "tests/content/ContentFolder.h"
#include "frame/MessageCenter.h"
#include "frame/Singleton.h"

using namespace Frame;
using frametest::Dt;

namespace {

using SingletonTest = frametest::FrameTest;

TEST_F(SingletonTest, WithoutOneInTheSceneItIsMadeOnceUnderTheSharedParent) {
    MessageCenter* center = MessageCenter::Instance();
    ASSERT_NE(center, nullptr);
    engine::Node& node = center->GetNode();
    // The node is named after the type, namespace included.
    EXPECT_EQ(node.Name(), "Frame.MessageCenter");
    ASSERT_NE(node.Parent(), nullptr);
    EXPECT_EQ(node.Parent()->Name(), "SingletonParent");
    EXPECT_EQ(node.Parent()->Parent(), nullptr);
    EXPECT_TRUE(node.Parent()->KeepAcrossScenes());

    EXPECT_EQ(MessageCenter::Instance(), center);
    // The center's node hangs below the shared parent, so only that parent counts as a root, even
    // after a second access.
    EXPECT_EQ(world.RootCount(), 1) << "one shared parent, nothing else";
}

TEST_F(SingletonTest, OneAlreadyInTheSceneIsUsedWhereItIs) {
    engine::Node* placed = world.CreateNode("Placed");
    // Added before the first Instance call, which would otherwise make a center of its own.
    auto* center = placed->AddComponent<MessageCenter>();
    EXPECT_EQ(MessageCenter::Instance(), center);
    EXPECT_EQ(world.FindNode("Frame.MessageCenter"), nullptr);
    EXPECT_NE(world.FindNode("SingletonParent"), nullptr) << "the parent is looked for on every access";
}

TEST_F(SingletonTest, TheInstanceSurvivesASceneChange) {
    MessageCenter* center = MessageCenter::Instance();
    world.CreateNode("Level");
    // Clears "Level" away, while the shared parent is kept and carries the center below it through
    // the change.
    world.ClearScene();
    world.Step(Dt);
    EXPECT_EQ(world.RootCount(), 1);
    EXPECT_EQ(MessageCenter::Instance(), center);
}

TEST_F(SingletonTest, ADestroyedInstanceIsReplacedUnderTheSameParent) {
    MessageCenter* first = MessageCenter::Instance();
    engine::Node* parent = first->GetNode().Parent();
    // Only the center's node is destroyed. The count of one child at the end shows that the old
    // node is gone and its successor hangs under the same parent.
    world.Destroy(first->GetNode());
    world.Step(Dt);
    MessageCenter* second = MessageCenter::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetNode().Parent(), parent);
    EXPECT_EQ(parent->ChildCount(), 1);
}

TEST_F(SingletonTest, AfterQuitNothingIsMade) {
    MessageCenter* center = MessageCenter::Instance();
    world.SendApplicationQuit();
    EXPECT_EQ(MessageCenter::Instance(), center) << "a live instance is still handed out";
    world.Destroy(center->GetNode());
    // Both nodes must go: a live center would still be handed out, and the root count of 0 below
    // shows that not even the parent is made again.
    world.Destroy(*world.FindNode("SingletonParent"));
    world.Step(Dt);
    EXPECT_EQ(MessageCenter::Instance(), nullptr);
    EXPECT_EQ(world.RootCount(), 0);
}

TEST_F(SingletonTest, ResetForTestsForgetsTheQuit) {
    MessageCenter::Instance();
    world.SendApplicationQuit();
    world.Destroy(*world.FindNode("SingletonParent"));
    world.Step(Dt);
    // Without this the quit still holds and Instance returns null, as the test above shows.
    MessageCenter::ResetForTests();
    EXPECT_NE(MessageCenter::Instance(), nullptr);
}

// Has no engine base class, so the plain singleton needs neither a node nor a scene.
struct Plain {
    int Value = 0;
};

TEST_F(SingletonTest, APlainSingletonIsMadeOnFirstUseAndKept) {
    Plain& a = Singleton<Plain>::Instance();
    a.Value = 4;
    EXPECT_EQ(&Singleton<Plain>::Instance(), &a);
    EXPECT_EQ(Singleton<Plain>::Instance().Value, 4);
    // From here the instance is fetched again instead of read through the reference taken above,
    // which belongs to the time before the reset. The 0 is the field's initial value.
    StaticState::ResetAllForTests();
    EXPECT_EQ(Singleton<Plain>::Instance().Value, 0);
}

} // namespace

namespace {

TEST_F(SingletonTest, ContentCanPlaceTheFrameworkComponents) {
    testcontent::ContentFolder folder;
    Frame::RegisterFrameTypes();
    // The component names are resolved through the registered types, so the registration above has
    // to come before the prefab is loaded.
    folder.Write("Prefabs/Boot.prefab.json", R"({"name": "Boot", "components": [{"type": "MessageCenter"}, {"type": "TaskManager"},
        {"type": "PoolTag", "path": "Prefabs/Boot"}]})");
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Boot");
    ASSERT_TRUE(prefab);
    engine::Node* boot = prefab->Instantiate(nullptr);
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(MessageCenter::Instance(), boot->GetComponent<MessageCenter>());
    EXPECT_EQ(boot->GetComponent<PoolTag>()->path, "Prefabs/Boot");
    Frame::Task task(Frame::Utils::Delay(0), "", true);
    EXPECT_EQ(TaskManager::Instance(), boot->GetComponent<TaskManager>()) << "a placed runner is used";
}

} // namespace
