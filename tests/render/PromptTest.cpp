// The shipped toast drawn by the real renderer, shown the way the game shows one: under the
// boot's prompt parent on the canvas, a dark rounded panel with white text a third of the way
// down the screen; once it has gone back to the pool nothing of it is drawn.

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <algorithm>

#include "app/Registration.h"
#include "data/GameData.h"
#include "engine/content/Resource.h"
#include "engine/core/Application.h"
#include "engine/core/Camera.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "ui/GameSystem.h"
#include "frame/ObjectPool.h"
#include "frame/StaticState.h"
#include "game/GameConfig.h"
#include "game/GameManager.h"
#include "tests/render/GameRun.h"
#include "tests/render/HiddenWindow.h"
#include "ui/Prompt.h"

namespace {

using namespace engine;
constexpr int Width = 540, Height = 960;
const Color Backdrop{0.55f, 0.78f, 0.95f, 1};

struct Box {
    int Left = Width, Top = Height, Right = -1, Bottom = -1, Count = 0;
    void Add(int x, int y) {
        Left = std::min(Left, x), Right = std::max(Right, x), Top = std::min(Top, y), Bottom = std::max(Bottom, y);
        ++Count;
    }
    int CentreX() const { return (Left + Right) / 2; }
    int CentreY() const { return (Top + Bottom) / 2; }
};

template <class F>
Box Where(const ImageData& image, F match) {
    Box box;
    for (int y = 0; y < image.Height; ++y) {
        for (int x = 0; x < image.Width; ++x) {
            if (match(rendertest::Pixel(image, x, y))) box.Add(x, y);
        }
    }
    return box;
}

bool Dark(Color c) { return c.R < 0.25f && c.G < 0.25f && c.B < 0.3f; }
bool White(Color c) { return c.R > 0.85f && c.G > 0.85f && c.B > 0.85f; }
bool IsBackdrop(Color c) { return std::abs(c.R - Backdrop.R) < 0.05f && std::abs(c.G - Backdrop.G) < 0.05f && std::abs(c.B - Backdrop.B) < 0.05f; }

class Toast : public ::testing::Test {
protected:
    void SetUp() override {
        if (!rendertest::HaveDisplay()) GTEST_SKIP() << "no X display and no xvfb-run";
        // The build ships the display font as the subset it cuts.
        if (!rendertest::fs::exists(rendertest::Binary() / "content/Fonts/SchoolRunIMPACT.otf")) {
            GTEST_SKIP() << "the display font is not in the build's content (fonts-noto-cjk)";
        }
        Frame::StaticState::ResetAllForTests();
        RegisterSchoolRunTypes();
        Resources::SetRoot(rendertest::Binary() / "content");
        Resources::ClearCache();
        Application::SetSystemLanguage(SystemLanguage::English);
        save = rendertest::TempDir("toast-save");
        Frame::GameData::DestroyInstance();
        KeyValueStore::SetDefault(KeyValueStore::Open(save));

        window = rendertest::OpenHiddenWindow(Width, Height, "toast test");
        ASSERT_TRUE(window);
        ASSERT_TRUE(renderer.Initialise());
        Camera::SetScreenSize(Width, Height);
        world.GetService<UISystem>().SetScreenSize({Width, Height});

        // The game's canvas (as the main scene has it) over a light backdrop, and its boot.
        Node* canvas = world.CreateNode("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>()->MatchWidthOrHeight = 0.5f;
        Node* backdrop = world.CreateNode("Backdrop", canvas);
        auto* rect = backdrop->AddComponent<RectTransform>();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        backdrop->AddComponent<Image>()->SetColor(Backdrop);
        Node* node = world.CreateNode("Boot");
        world.BeginBatch();
        node->AddComponent<GameConfig>();
        boot = node->AddComponent<GameManager>();
        world.EndBatch();
        boot->SetEnabled(false); // its start would open the HUD over the toast
    }
    void TearDown() override {
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
        Resources::ClearCache();
        Frame::GameData::DestroyInstance();
        KeyValueStore::SetDefault(nullptr);
        Application::ClearSystemLanguage();
        Log::SetEnabled(true);
        rendertest::fs::remove_all(save);
        Frame::StaticState::ResetAllForTests();
    }
    ImageData Shot() {
        world.GetService<UISystem>().Refresh();
        renderer.Render(world, Width, Height);
        return renderer.ReadPixels(Width, Height);
    }

    GLFWwindow* window = nullptr;
    Renderer renderer;
    World world;
    GameManager* boot = nullptr;
    rendertest::fs::path save;
};

TEST_F(Toast, ADarkRoundedPanelWithWhiteTextAThirdDownThenNothing) {
    LogCapture log;
    Ui::GameSystem::ShowPromptDialogBox("Not enough gold");
    ASSERT_EQ(boot->promptParent->ChildCount(), 1);
    engine::Node* toast = boot->promptParent->Child(0);
    world.Step(1.0f / 60);
    ImageData shown = Shot();
    ASSERT_TRUE(shown);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].Text);

    // The panel: 800 x 150 canvas units at half scale, centred across, its middle two thirds up.
    const Box panel = Where(shown, Dark);
    EXPECT_NEAR(panel.CentreX(), Width / 2, 4);
    EXPECT_NEAR(panel.CentreY(), static_cast<int>(Height * (1 - 0.667f)), 6);
    EXPECT_NEAR(panel.Right - panel.Left + 1, 400, 4);
    EXPECT_NEAR(panel.Bottom - panel.Top + 1, 75, 4);
    EXPECT_GT(panel.Count, 400 * 75 * 7 / 10) << "a solid panel under the words";
    // Round corners: the box's corner shows the backdrop, the middle of its edge the panel.
    EXPECT_TRUE(IsBackdrop(rendertest::Pixel(shown, panel.Left, panel.Top)));
    EXPECT_TRUE(IsBackdrop(rendertest::Pixel(shown, panel.Right, panel.Bottom)));
    EXPECT_TRUE(Dark(rendertest::Pixel(shown, panel.Left + 1, panel.CentreY())));
    // White words inside the panel, nowhere else.
    const Box words = Where(shown, White);
    EXPECT_GT(words.Count, 300) << "the text is not drawn";
    EXPECT_GT(words.Left, panel.Left + 8);
    EXPECT_LT(words.Right, panel.Right - 8);
    EXPECT_GT(words.Top, panel.Top);
    EXPECT_LT(words.Bottom, panel.Bottom);
    EXPECT_GT(words.Right - words.Left, 120) << "one line across the panel";

    for (int i = 0; i < 100; ++i) world.Step(1.0f / 60);
    EXPECT_FALSE(toast->ActiveSelf());
    EXPECT_EQ(Frame::ObjectPool::Instance().QueuedCount(Frame::Prompt::Path), 1);
    ImageData gone = Shot();
    EXPECT_EQ(Where(gone, Dark).Count, 0);
    EXPECT_EQ(Where(gone, White).Count, 0);
}

} // namespace
