#pragma once
// A world with a screen-space canvas, and quick ways to add rectangles and images.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace uitest {

using namespace engine;

// Every glyph half the size wide; lines 1.25 sizes apart.
class FixedFont : public Font {
public:
    float Advance(char32_t, float size) const override { return size * 0.5f; }
    float LineHeight(float size) const override { return size * 1.25f; }
    float Ascent(float size) const override { return size; }
};

struct RectSpec {
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 Position{0, 0};
    Vec2 Size{100, 100};
};

inline RectTransform* AddRect(World& world, const std::string& name, Node* parent, const RectSpec& s) {
    Node* node = world.CreateNode(name, parent);
    auto* rect = node->AddComponent<RectTransform>();
    rect->SetAnchorMin(s.AnchorMin);
    rect->SetAnchorMax(s.AnchorMax);
    rect->SetPivot(s.Pivot);
    rect->SetSizeDelta(s.Size);
    rect->SetAnchoredPosition(s.Position);
    return rect;
}

inline Image* AddImage(World& world, const std::string& name, Node* parent, const RectSpec& s) {
    return AddRect(world, name, parent, s)->GetNode().AddComponent<Image>();
}

// A full-screen rectangle layout.
inline RectSpec Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }

class UiWorld : public ::testing::Test {
protected:
    UiWorld() {
        canvasNode = world.CreateNode("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
        world.GetService<UISystem>().SetScreenSize({1080, 1920});
    }

    World world;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rectangle& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.X, x, 1e-3) << what;
    EXPECT_NEAR(r.Y, y, 1e-3) << what;
    EXPECT_NEAR(r.Width, w, 1e-3) << what;
    EXPECT_NEAR(r.Height, h, 1e-3) << what;
}

} // namespace uitest

namespace uitest {

// A rectangle at (x, y) from the parent's lower-left corner, w by h.
inline RectSpec At(float x, float y, float w, float h) { return {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}}; }

// A screen point (pixels from the top-left, y down) for a canvas point on the 1080 x 1920 screen.
inline Vec2 Screen(float x, float yFromBottom) { return {x, 1920 - yFromBottom}; }

} // namespace uitest
