/*
 * Checks the toast's timing curve alone, then whole toasts from showing through animation to their
 * return to the pool and reuse. One fixture writes small prefabs to a temporary folder and
 * supplies the parent itself; the other loads the build's real content and lets the boot objects
 * supply the parent. In both, time moves only when a test calls Run, so every assertion sits at a
 * known moment of a 1.5 second toast. Resource root, pool and parent are shared statics, so each
 * fixture resets static state before and after a test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/Registration.h"
#include "data/GameData.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"
#include "ui/GameSystem.h"
#include "frame/ObjectPool.h"
#include "frame/StaticState.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "ui/Prompt.h"

using namespace Frame;

namespace {

// Seconds per world step; the checkpoints used below are whole multiples of it, so 0.75 s is 15
// steps.
constexpr float Step = 0.05f;

// The part references are node paths relative to the toast's root, with "." for the root itself.
// The panel starts at a non-zero (0, 40), so a reset to its prefab position can be told from a
// reset to the origin. Distance and duration are left out, so the component's defaults of 6 and
// 1.5 apply.
const char* const Toast = R"({
    "name": "Prompt",
    "components": [
        {"type": "RectTransform"},
        {"type": "CanvasGroup"},
        {"type": "Prompt", "prompt": "Panel", "canvasGroup": ".", "bg": "Panel", "content": "Panel/Label"}
    ],
    "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "anchoredPosition": [0, 40]}, {"type": "Image"}],
         "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}
    ]
})";

class PromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticState::ResetAllForTests();
        engine::RegisterUiTypes();
        Prompt::RegisterType();
        // The process id keeps test processes running side by side out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("prompt-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefabs/UI");
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before anything loads it.
        std::ofstream(root / "Prefabs/UI/Prompt.prefab.json") << Toast;
        // A Prompt with none of its part references set and a duration of zero, for the
        // missing-parts test.
        std::ofstream(root / "Prefabs/UI/Bare.prefab.json")
            << R"({"name": "Bare", "components": [{"type": "Prompt", "durtion": 0}]})";
        engine::Resources::SetRoot(root);
        engine::Resources::ClearCache();
        parent = world.CreateNode("promptParent");
        parent->SetPosition({0, 10, 0});
        Prompt::Parent = parent;
    }
    void TearDown() override {
        // The world is a fixture member and is destroyed after TearDown, so the static parent is
        // cleared while its node still exists.
        Prompt::Parent = nullptr;
        engine::Resources::ClearCache();
        std::filesystem::remove_all(root);
        StaticState::ResetAllForTests();
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest step count; plain truncation could lose a step when the
        // float quotient falls just under a whole number.
        for (int i = 0, n = static_cast<int>(seconds / Step + 0.5f); i < n; ++i) world.Step(Step);
    }
    // Children are in creation order and a recycled toast stays under the parent, so an index
    // keeps naming the same toast. Check ChildCount first.
    Prompt* Shown(int i) const { return parent->Child(i)->GetComponent<Prompt>(); }

    engine::World world;
    engine::Node* parent = nullptr;
    std::filesystem::path root;
};

TEST(PromptEase, HoldsForTwoThirdsThenFallsLinearly) {
    EXPECT_EQ(Prompt::MyEaseFun(0, 1.5f, 0, 0), 0);
    EXPECT_EQ(Prompt::MyEaseFun(0.99f, 1.5f, 0, 0), 0);
    EXPECT_FLOAT_EQ(Prompt::MyEaseFun(1.0f, 1.5f, 0, 0), 0);
    // With a duration of 1.5 the hold lasts 1 s, then the value grows by time over half the
    // duration: (1.375 - 1) / 0.75 = 0.5.
    EXPECT_FLOAT_EQ(Prompt::MyEaseFun(1.375f, 1.5f, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(Prompt::MyEaseFun(1.5f, 1.5f, 0, 0), 2.0f / 3.0f);
    // The hold ends at 2 s, so (3 - 2) / 1.5 = 2/3 again; the 7 and 9 do not affect the result.
    EXPECT_FLOAT_EQ(Prompt::MyEaseFun(3, 3, 7, 9), 2.0f / 3.0f);
}

TEST_F(PromptTest, RisesFadesInItsLastThirdAndGoesBackToThePoolReset) {
    Ui::GameSystem::ShowPromptDialogBox("金币不足");
    ASSERT_EQ(parent->ChildCount(), 1);
    Prompt* toast = Shown(0);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->content.Get()->GetText(), "金币不足");
    // Both heights are read before the first step, because the panel moves from then on. The
    // target is measured from the toast's own node, not from the panel.
    const float panelStart = toast->prompt.Get()->GetNode().Position().y;
    const float targetY = toast->GetNode().Position().y + 6;

    Run(0.75f);
    EXPECT_FLOAT_EQ(toast->canvasGroup.Get()->Alpha, 1);
    EXPECT_NEAR(toast->prompt.Get()->GetNode().Position().y, panelStart + (targetY - panelStart) * 0.5f, 0.05f) << "linear";
    Run(0.6f);
    // At 1.35 s the ease gives 0.35 / 0.75, about 0.467, leaving an alpha near 0.533.
    EXPECT_NEAR(toast->canvasGroup.Get()->Alpha, 1 - (1.35f - 1) / 0.75f, 0.02f);
    EXPECT_TRUE(toast->GetNode().ActiveSelf());
    Run(0.2f);
    EXPECT_FALSE(toast->GetNode().ActiveSelf()) << "back in the pool";
    EXPECT_EQ(ObjectPool::Instance().QueuedCount(Prompt::Path), 1);
    // The fade itself bottoms out near 1 - 2/3, about 0.33, so a full alpha here can only come
    // from the reset.
    EXPECT_FLOAT_EQ(toast->canvasGroup.Get()->Alpha, 1);
    EXPECT_EQ(toast->prompt.Get()->AnchoredPosition(), (engine::Vec2{0, 40}));
}

TEST_F(PromptTest, TwoToastsAreIndependentAndTheSecondShowIsReused) {
    Ui::GameSystem::ShowPromptDialogBox("一");
    Run(0.5f);
    Ui::GameSystem::ShowPromptDialogBox("二");
    ASSERT_EQ(parent->ChildCount(), 2);
    // The first toast is now 1.6 s old and past its 1.5 s, while the second has run only 1.1 s.
    Run(1.1f);
    EXPECT_FALSE(Shown(0)->GetNode().ActiveSelf());
    EXPECT_TRUE(Shown(1)->GetNode().ActiveSelf());
    Run(0.5f);
    EXPECT_EQ(ObjectPool::Instance().QueuedCount(Prompt::Path), 2);

    Ui::GameSystem::ShowPromptDialogBox("三");
    EXPECT_EQ(parent->ChildCount(), 2) << "taken from the pool";
    int shown = 0;
    // Either pooled toast may be handed out, so the loop finds the active one instead of assuming
    // an index.
    for (int i = 0; i < 2; ++i) {
        if (!Shown(i)->GetNode().ActiveSelf()) continue;
        ++shown;
        EXPECT_EQ(Shown(i)->content.Get()->GetText(), "三");
        EXPECT_FLOAT_EQ(Shown(i)->canvasGroup.Get()->Alpha, 1);
        EXPECT_EQ(Shown(i)->prompt.Get()->AnchoredPosition(), (engine::Vec2{0, 40}));
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(PromptTest, AToastWithoutItsPartsLogsEachTimeItIsShown) {
    engine::LogCapture log;
    engine::Node* bare = ObjectPool::Instance().Create("Prefabs/UI/Bare", parent);
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(log.Contains("解析错误！请重试......"));
    // With no label, panel or canvas group to work on, the call and the steps after it must still
    // get through without crashing.
    bare->GetComponent<Prompt>()->DoAnim("x");
    Run(0.1f);
    ObjectPool::Instance().Recycle(bare);
    // Without this the first message would still be in the capture and would satisfy the last
    // check, even if reuse logged nothing.
    log.Clear();
    ObjectPool::Instance().Create("Prefabs/UI/Bare", parent);
    EXPECT_TRUE(log.Contains("解析错误！请重试......"));
}

// The shipped toast, from the build's content folder (which has the display font), shown the
// way the game shows one: under the boot's prompt parent on the canvas.
class ShippedPromptTest : public ::testing::Test {
protected:
    void SetUp() override {
        StaticState::ResetAllForTests();
        RegisterSchoolRunTypes();
        std::error_code ec;
        // <build>/tests/presentation/presentation_tests
        const auto build = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path().parent_path();
        // The build ships the display font as the subset it cuts.
        if (ec || !std::filesystem::exists(build / "content/Fonts/SchoolRunIMPACT.otf")) {
            // The skip leaves SetUp and the test body does not run, but TearDown still does, with
            // the save path still empty.
            GTEST_SKIP() << "no display font in the build's content (fonts-noto-cjk)";
        }
        engine::Resources::SetRoot(build / "content");
        engine::Resources::ClearCache();
        engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
        save = std::filesystem::temp_directory_path() / ("prompt-save-" + std::to_string(::getpid()));
        // A leftover folder from an earlier process with the same id would otherwise feed old
        // values into the new store.
        std::filesystem::remove_all(save);
        GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(engine::KeyValueStore::Open(save));
        canvas = world.CreateNode("Canvas");
        canvas->AddComponent<engine::RectTransform>();
        canvas->AddComponent<engine::Canvas>();
        engine::Node* node = world.CreateNode("Boot");
        world.BeginBatch();
        node->AddComponent<GameConfig>();
        boot = node->AddComponent<GameManager>();
        world.EndBatch();
        // Disabling comes after the batch closes but before any step. The test still relies on
        // promptParent being set by then.
        boot->SetEnabled(false); // the boot's start would open the HUD and turn the log off
    }
    void TearDown() override {
        engine::Resources::ClearCache();
        GameData::DestroyInstance();
        engine::KeyValueStore::SetDefault(nullptr);
        engine::Application::ClearSystemLanguage();
        // Logging is a process-wide switch, so it is put back on for tests that capture messages
        // later.
        engine::Log::SetEnabled(true);
        std::filesystem::remove_all(save);
        StaticState::ResetAllForTests();
    }
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / Step + 0.5f); i < n; ++i) world.Step(Step);
    }

    engine::World world;
    engine::Node* canvas = nullptr;
    GameManager* boot = nullptr;
    std::filesystem::path save;
};

TEST_F(ShippedPromptTest, AToastLandsUnderThePromptParentWithItsPartsAndGoesBackToThePool) {
    ASSERT_NE(boot->promptParent.Get(), nullptr);
    ASSERT_EQ(Prompt::Parent.Get(), nullptr) << "no test parent: the boot's is used";
    engine::LogCapture log;
    Ui::GameSystem::ShowPromptDialogBox("Not enough gold");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].Text);
    engine::Node* promptParent = boot->promptParent.Get();
    ASSERT_EQ(promptParent->ChildCount(), 1);
    engine::Node* toast = promptParent->Child(0);
    EXPECT_EQ(promptParent->Parent(), canvas);
    Prompt* prompt = toast->GetComponent<Prompt>();
    ASSERT_NE(prompt, nullptr);
    // Asserted rather than expected, because the lines below dereference these parts.
    ASSERT_TRUE(prompt->prompt && prompt->canvasGroup && prompt->bg && prompt->content);
    EXPECT_FLOAT_EQ(prompt->distance, 6);
    EXPECT_FLOAT_EQ(prompt->durtion, 1.5f);
    EXPECT_NE(prompt->content->GetFont(), nullptr) << "the game's font";
    EXPECT_NE(prompt->bg->SourceSprite, nullptr) << "the rounded panel";
    EXPECT_EQ(prompt->content->GetText(), "Not enough gold");
    EXPECT_FALSE(prompt->canvasGroup->BlocksRaycasts) << "a toast never eats a tap";
    EXPECT_TRUE(toast->ActiveInHierarchy());

    // 32 steps, just past the 1.5 s duration.
    Run(1.6f);
    EXPECT_FALSE(toast->ActiveSelf()) << "back in the pool";
    EXPECT_EQ(ObjectPool::Instance().QueuedCount(Prompt::Path), 1);
    Ui::GameSystem::ShowPromptDialogBox("Again");
    EXPECT_EQ(promptParent->ChildCount(), 1) << "the pooled toast is reused";
    // The node pointer from the first showing is still valid, since recycling deactivates the
    // toast instead of destroying it.
    EXPECT_TRUE(toast->ActiveSelf());
    EXPECT_EQ(prompt->content->GetText(), "Again");
}

} // namespace
