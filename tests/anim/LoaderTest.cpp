/*
 * Loads animation files through Resources and the component registry, the way content reaches the
 * game. The fixture points the shared resource root at the test content and empties the cache
 * around each test. The tests then check that assets are shared, that a prefab's animator arrives
 * ready to play, and that broken files are reported by name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "AnimTestKit.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Prefab.h"
#include "engine/core/Log.h"

using namespace engine;
using namespace animtest;

namespace {

// Resources keeps its root and cache for the whole process, so each test sets the root afresh and
// the cache is cleared both before and after.
class AnimationLoading : public ::testing::Test {
protected:
    void SetUp() override {
        // The types must be registered before the tests load prefabs or look up "Animator" in the
        // registry.
        RegisterAnimationTypes();
        const char* source = std::getenv("SCHOOLRUN_SOURCE");
        Resources::SetRoot(std::filesystem::path(source ? source : ".") / "tests/anim/content");
        Resources::ClearCache();
    }
    void TearDown() override { Resources::ClearCache(); }
};

TEST_F(AnimationLoading, ControllerAndItsClipFilesLoadByPathAndAreShared) {
    LogCapture capture;
    auto controller = Resources::Load<AnimatorController>("Animations/Student/Student");
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->Usable());
    EXPECT_EQ(controller->Name(), "Student");
    auto hello = Resources::Load<AnimationClip>("Animations/Student/Hello");
    ASSERT_TRUE(hello);
    // Compares pointers, not contents: loading the clip by its own path must return the very
    // object the controller holds.
    EXPECT_EQ(hello, controller->Clips[1]) << "the controller uses the cached clip";
    EXPECT_EQ(hello->ClipName, "Hello");
    EXPECT_EQ(Resources::Load<AnimatorController>("Animations/Student/Student"), controller);
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(AnimationLoading, PrefabAnimatorGetsItsControllerAndPlays) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Student");
    ASSERT_TRUE(prefab);
    // Instantiate gets neither a world nor a parent, so the world must exist before the call;
    // stepping it later moves the student.
    World world;
    Node* student = prefab->Instantiate(nullptr);
    ASSERT_TRUE(student);
    auto* animator = student->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    ASSERT_TRUE(animator->Controller());
    EXPECT_EQ(animator->Controller()->Path(), "Animations/Student/Student");
    // Checked before any step: the controller is already in its default state after instantiation.
    EXPECT_EQ(animator->CurrentStateName(0), "Idle");
    // Layer 1 starts the jump at 0, and a quarter second later the body is at height 1.
    animator->Play("jump1", 1, 0);
    world.Step(0.25f);
    EXPECT_NEAR(student->Find("Body")->LocalPosition().y, 1.0f, 1e-4f);

    // A live copy carries the controller too.
    Node* copy = Instantiate(*student, nullptr);
    ASSERT_TRUE(copy);
    // The copy points to the same controller object and does not get one of its own.
    EXPECT_EQ(copy->GetComponent<Animator>()->Controller(), animator->Controller());

    // The registry's switch is the component's.
    const ComponentType* type = ComponentRegistry::Find("Animator");
    ASSERT_TRUE(type);
    EXPECT_TRUE(type->FindField("controller"));
    EXPECT_TRUE(type->FindField("enabled"));
}

TEST_F(AnimationLoading, BrokenFilesNameThemselvesAndLoadNothing) {
    // The process id in the name keeps test runs at the same time out of each other's folders.
    auto base = std::filesystem::temp_directory_path() / ("schoolrun-anim-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base / "Animations");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load below.
    std::ofstream(base / "Animations/Bus.controller.json") << R"({"clips": ["Animations/Missing"], "layers": [{"states": [{"name": "A"}]}]})";
    std::ofstream(base / "Animations/Come.anim.json") << R"({"length": "long"})";
    // Replaces the root set by SetUp, which sets it again for the next test.
    Resources::SetRoot(base);
    LogCapture capture;
    EXPECT_FALSE(Resources::Load<AnimatorController>("Animations/Bus"));
    EXPECT_TRUE(capture.Contains("Animations/Bus.controller.json: /clips/0: clip \"Animations/Missing\" did not load"));
    EXPECT_FALSE(Resources::Load<AnimationClip>("Animations/Come"));
    EXPECT_TRUE(capture.Contains("Animations/Come.anim.json: /length: expected a number"));
    // The checks above are EXPECTs, which do not leave the test on failure, so the folder is
    // removed even then.
    std::filesystem::remove_all(base);
}

} // namespace
