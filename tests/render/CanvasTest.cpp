// The canvas drawing in process, on a hidden window: fills, sprites, sibling order, canvas
// group alpha, read back pixel by pixel.

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include "engine/core/Camera.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "tests/render/GameRun.h"
#include "tests/render/HiddenWindow.h"

namespace {

using namespace engine;
// The window, the camera, the UI system and the render call are given this one size, so a screen
// fraction falls on the same place in all of them.
constexpr int Width = 540, Height = 960;

// Gives each test its own hidden window, renderer and world with one empty canvas. No camera is
// added, so pixels that no image covers read back black, which the tests use as their background.
class Canvases : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here keeps the test body from running, but TearDown still runs, with `window`
        // null.
        if (!rendertest::HaveDisplay()) GTEST_SKIP() << "no X display and no xvfb-run";
        window = rendertest::OpenHiddenWindow(Width, Height, "canvas test");
        ASSERT_TRUE(window);
        ASSERT_TRUE(renderer.Initialise());
        Camera::SetScreenSize(Width, Height);
        world.GetService<UISystem>().SetScreenSize({Width, Height});
        Node* root = world.CreateNode("UI");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        canvas = root;
    }
    void TearDown() override {
        if (window) glfwDestroyWindow(window);
        glfwTerminate();
    }

    // A full-screen image under `parent` (the canvas by default).
    Image* AddImage(const char* name, Color color, Node* parent = nullptr) {
        // Siblings draw in the order they are created, so a later call under the same parent lands
        // on top.
        Node* node = world.CreateNode(name, parent ? parent : canvas);
        RectTransform* rect = node->AddComponent<RectTransform>();
        // Anchors at the parent's two corners with no extra size stretch the image over the whole
        // parent.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        Image* image = node->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    // May be called again within a test: Refresh runs before the draw so that edits made since the
    // last frame are in the picture read back.
    ImageData Frame() {
        world.GetService<UISystem>().Refresh();
        renderer.Render(world, Width, Height);
        return renderer.ReadPixels(Width, Height);
    }

    // x, y in fractions of the screen from the top-left.
    static Color At(const ImageData& image, float x, float y) {
        // Scaling by the size less one keeps 1.0 on the last pixel: x = 1 gives column 539, and x
        // = 0.25 gives 134.75, cut to 134.
        return rendertest::Pixel(image, static_cast<int>(x * (Width - 1)), static_cast<int>(y * (Height - 1)));
    }
    // 0.04 allows about 10 steps of 255 in each channel. Alpha is not compared, as Pixel sets it
    // to 1.
    static bool Near(Color a, Color b) {
        return std::abs(a.R - b.R) < 0.04f && std::abs(a.G - b.G) < 0.04f && std::abs(a.B - b.B) < 0.04f;
    }

    GLFWwindow* window = nullptr;
    Renderer renderer;
    World world;
    Node* canvas = nullptr;
};

const Color Red{1, 0, 0, 1}, Blue{0, 0, 1, 1}, Black{0, 0, 0, 1};

TEST_F(Canvases, FillsCoverTheirPart) {
    struct Case {
        const char* Name;
        FillMethod Method;
        int Origin;
        float Amount;
        Vec2 Covered, Bare; // screen fractions from the top-left
    };
    // Worked through: 0.3 from the right covers x from 0.7 to 1, so 0.9 is red and 0.5 is bare.
    // The corner case sweeps half of a quarter turn, which leaves the part along the bottom edge
    // bare.
    const Case cases[] = {
        {"horizontal from the left", FillMethod::Horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
        {"horizontal from the right", FillMethod::Horizontal, 1, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
        {"vertical from the bottom", FillMethod::Vertical, 0, 0.5f, {0.5f, 0.75f}, {0.5f, 0.25f}},
        // Clockwise from the top: a quarter covers the upper-right quadrant only.
        {"radial from the top", FillMethod::Radial360, 2, 0.25f, {0.7f, 0.3f}, {0.3f, 0.3f}},
        {"radial, bottom-left corner", FillMethod::Radial90, 0, 0.5f, {0.2f, 0.3f}, {0.8f, 0.9f}},
    };
    Image* image = AddImage("Fill", Red);
    // One image serves all the cases, so each must set method, origin and amount, or it would
    // inherit them from the case before.
    image->Type = ImageType::Filled;
    for (const Case& c : cases) {
        image->Method = c.Method;
        image->FillOrigin = c.Origin;
        image->SetFillAmount(c.Amount);
        ImageData frame = Frame();
        EXPECT_TRUE(Near(At(frame, c.Covered.x, c.Covered.y), Red)) << c.Name;
        EXPECT_TRUE(Near(At(frame, c.Bare.x, c.Bare.y), Black)) << c.Name << ": no camera, so black";
    }
}

TEST_F(Canvases, LaterSiblingsDrawOnTop) {
    AddImage("Back", Red);
    Image* front = AddImage("Front", Blue);
    EXPECT_TRUE(Near(At(Frame(), 0.5f, 0.5f), Blue));
    // Index 0 puts the blue image before the red one, which now draws last and hides it.
    front->GetNode().SetSiblingIndex(0);
    EXPECT_TRUE(Near(At(Frame(), 0.5f, 0.5f), Red));
}

TEST_F(Canvases, CanvasGroupAlphaFadesItsSubtree) {
    Node* group = world.CreateNode("Group", canvas);
    RectTransform* rect = group->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    group->AddComponent<CanvasGroup>()->Alpha = 0.5f;
    AddImage("White", {1, 1, 1, 1}, group);
    Color c = At(Frame(), 0.5f, 0.5f);
    // White at half alpha over black gives 0.5 in each channel, so red alone is enough to check.
    EXPECT_NEAR(c.R, 0.5f, 0.04f);
    group->GetComponent<CanvasGroup>()->Alpha = 0;
    EXPECT_TRUE(Near(At(Frame(), 0.5f, 0.5f), Black));
}

TEST_F(Canvases, SpritesKeepTheirRowsFromTheTop) {
    // Two rows: red on top, blue below.
    std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    Image* image = AddImage("Picture", {1, 1, 1, 1});
    image->SourceSprite = std::make_shared<Sprite>(2, 2, pixels);
    ImageData frame = Frame();
    // The samples lie far from the middle, where the two rows meet and filtering could mix their
    // colours.
    EXPECT_TRUE(Near(At(frame, 0.5f, 0.1f), Red));
    EXPECT_TRUE(Near(At(frame, 0.5f, 0.9f), Blue));
    // Tinting multiplies channel by channel: blue (0, 0, 1) stays blue, while red (1, 0, 0)
    // becomes black.
    image->SetColor({0, 1, 1, 1}); // the colour tints the sprite
    EXPECT_TRUE(Near(At(Frame(), 0.5f, 0.9f), Blue));
    EXPECT_TRUE(Near(At(Frame(), 0.5f, 0.1f), Black));
}

TEST_F(Canvases, APlainImageBeforeANewSpriteKeepsItsColour) {
    // The sprite's first upload comes while the plain image is still batched.
    AddImage("Plain", Red);
    Image* picture = AddImage("Picture", {1, 1, 1, 1});
    picture->SourceSprite = std::make_shared<Sprite>(1, 1, std::vector<std::uint8_t>{0, 0, 255, 255});
    auto* rect = picture->GetNode().GetComponent<RectTransform>();
    // Moving the left anchor to the middle leaves the picture on the right half, so the plain
    // image shows on the left.
    rect->SetAnchorMin({0.5f, 0});
    ImageData frame = Frame();
    EXPECT_TRUE(Near(At(frame, 0.25f, 0.5f), Red));
    EXPECT_TRUE(Near(At(frame, 0.75f, 0.5f), Blue));
}

} // namespace
