/*
 * Checks how a partly filled image decides which part of itself is covered, and how a sprite
 * stores its pixels. A shared table of fills, in coordinates from 0 to 1 with y upwards, gives
 * points that must be in or out and the expected area. The first test uses the table's own
 * amounts; the second replaces them to compare the point test with the area over more angles. The
 * last two check the same rules through Image, and Sprite's handling of bad input.
 */
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/ImageFill.h"

using namespace engine;

namespace {

struct FillCase {
    const char* Name;
    Fill F;
    float Area;
    // Points the fill must contain; points on the rectangle's edge, such as 0, 1 or 1, 1, count as
    // inside.
    std::vector<Vec2> Covered;
    std::vector<Vec2> Uncovered;
};

const std::vector<FillCase>& Cases() {
    using M = FillMethod;
    // Built once and shared by the tests. Horizontal from the right at 0.3 starts at x 0.7, so 0.8
    // is in and 0.6 is out. An eighth of a turn clockwise from the top ends at 45 degrees: 0.6,
    // 0.95 lies about 13 degrees round and is in, while 0.95, 0.6 lies about 77 degrees round and
    // is out. The radial amounts are chosen at angles where the wedge's area equals the amount; at
    // other angles a wedge in a square covers a different share.
    static const std::vector<FillCase> cases = {
        {"horizontal from the left", {M::Horizontal, 0, true, 0.3f}, 0.3f, {{0.2f, 0.5f}, {0, 1}}, {{0.4f, 0.5f}}},
        {"horizontal from the right", {M::Horizontal, 1, true, 0.3f}, 0.3f, {{0.8f, 0.5f}}, {{0.6f, 0.5f}}},
        {"vertical from the bottom", {M::Vertical, 0, true, 0.25f}, 0.25f, {{0.5f, 0.2f}}, {{0.5f, 0.3f}}},
        {"vertical from the top", {M::Vertical, 1, true, 0.25f}, 0.25f, {{0.5f, 0.8f}}, {{0.5f, 0.7f}}},
        {"radial 360 from the top, clockwise, a quarter", {M::Radial360, 2, true, 0.25f}, 0.25f,
         {{0.75f, 0.75f}, {0.55f, 0.95f}}, {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
        {"radial 360 from the top, counter-clockwise, a quarter", {M::Radial360, 2, false, 0.25f}, 0.25f,
         {{0.25f, 0.75f}}, {{0.75f, 0.75f}, {0.25f, 0.25f}}},
        {"radial 360 from the top, an eighth", {M::Radial360, 2, true, 0.125f}, 0.125f,
         {{0.6f, 0.95f}}, {{0.95f, 0.6f}, {0.4f, 0.95f}}},
        {"radial 360 from the bottom, clockwise, a half", {M::Radial360, 0, true, 0.5f}, 0.5f,
         {{0.25f, 0.5f}, {0.1f, 0.9f}}, {{0.75f, 0.5f}}},
        {"radial 360 from the right, clockwise, three quarters", {M::Radial360, 1, true, 0.75f}, 0.75f,
         {{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}}, {{0.75f, 0.75f}}},
        {"radial 90 from the lower-left, clockwise, a half", {M::Radial90, 0, true, 0.5f}, 0.5f,
         {{0.2f, 0.8f}}, {{0.8f, 0.2f}}},
        {"radial 90 from the lower-left, counter-clockwise, a half", {M::Radial90, 0, false, 0.5f}, 0.5f,
         {{0.8f, 0.2f}}, {{0.2f, 0.8f}}},
        {"radial 90 from the upper-right, clockwise, a half", {M::Radial90, 2, true, 0.5f}, 0.5f,
         {{0.8f, 0.2f}}, {{0.2f, 0.8f}}},
        {"radial 180 from the bottom, clockwise, a half", {M::Radial180, 0, true, 0.5f}, 0.5f,
         {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
        {"radial 180 from the left, clockwise, a half", {M::Radial180, 1, true, 0.5f}, 0.5f,
         {{0.5f, 0.75f}}, {{0.5f, 0.25f}}},
        {"radial 180 from the top, counter-clockwise, a half", {M::Radial180, 2, false, 0.5f}, 0.5f,
         {{0.25f, 0.5f}}, {{0.75f, 0.5f}}},
        {"empty", {M::Radial360, 2, true, 0}, 0, {}, {{0.5f, 0.5f}, {0.75f, 0.75f}}},
        {"full", {M::Radial360, 2, true, 1}, 1, {{0.01f, 0.01f}, {0.99f, 0.5f}}, {}},
        {"over full is full", {M::Horizontal, 0, true, 3}, 1, {{1, 1}}, {}},
    };
    return cases;
}

TEST(ImageFill, CoveredPointsAndAreas) {
    for (const auto& c : Cases()) {
        for (Vec2 p : c.Covered) EXPECT_TRUE(c.F.Covers(p)) << c.Name << " at " << p.x << "," << p.y;
        for (Vec2 p : c.Uncovered) EXPECT_FALSE(c.F.Covers(p)) << c.Name << " at " << p.x << "," << p.y;
        EXPECT_NEAR(c.F.CoveredArea(), c.Area, 1e-4) << c.Name;
        // Must hold even for the full rows, where each point inside the rectangle is covered.
        EXPECT_FALSE(c.F.Covers({1.1f, 0.5f})) << c.Name << ": outside the rectangle";
    }
}

// The polygon the renderer draws and the point test agree: sampling the point test over a
// grid gives the polygon's area.
TEST(ImageFill, PolygonAgreesWithThePointTest) {
    for (const auto& c : Cases()) {
        for (float amount : {0.1f, 0.33f, 0.5f, 0.66f, 0.9f}) {
            // A copy, because the table is shared and const. Replacing the amount also turns the
            // empty and full rows into ordinary partial fills.
            Fill f = c.F;
            f.Amount = amount;
            const int n = 200;
            int inside = 0;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    inside += f.Covers({(x + 0.5f) / n, (y + 0.5f) / n}) ? 1 : 0;
            float sampled = static_cast<float>(inside) / (n * n);
            // Compared with CoveredArea and not with the amount, since the two differ for most
            // radial angles. The tolerance of 0.01 is 400 of the 40000 samples.
            EXPECT_NEAR(sampled, f.CoveredArea(), 0.01) << c.Name << " at " << amount;
            for (Vec2 v : f.Polygon()) {
                EXPECT_GE(v.x, 0) << c.Name;
                EXPECT_LE(v.x, 1) << c.Name;
                EXPECT_GE(v.y, 0) << c.Name;
                EXPECT_LE(v.y, 1) << c.Name;
            }
        }
    }
}

TEST(ImageFill, ImageClampsTheAmountAndOnlyFilledImagesCut) {
    engine::World world;
    Node* node = world.CreateNode("Time");
    auto* image = node->AddComponent<Image>();
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->FillAmount(), 1);
    image->SetFillAmount(-2);
    EXPECT_EQ(image->FillAmount(), 0);
    // The amount is 0 here, so a simple image that did use it would cover nothing.
    EXPECT_TRUE(image->Covers({0.5f, 0.5f})) << "a simple image ignores the fill amount";
    image->Type = ImageType::Filled;
    EXPECT_FALSE(image->Covers({0.5f, 0.5f}));
    image->SetFillAmount(0.5f);
    image->Method = FillMethod::Horizontal;
    EXPECT_TRUE(image->Covers({0.25f, 0.5f}));
    EXPECT_FALSE(image->Covers({0.75f, 0.5f}));
}

TEST(ImageFill, SpriteKeepsItsPixels) {
    // Four bytes a pixel, row after row: pixel 1, 1 starts at byte (1 * 2 + 1) * 4 = 12, with red
    // at 12 and alpha at 15.
    std::vector<std::uint8_t> pixels(2 * 3 * 4, 0);
    pixels[(1 * 2 + 1) * 4 + 0] = 255; // x 1, y 1: red
    pixels[(1 * 2 + 1) * 4 + 3] = 255;
    Sprite sprite(2, 3, pixels);
    EXPECT_EQ(sprite.Width(), 2);
    EXPECT_EQ(sprite.Height(), 3);
    EXPECT_EQ(sprite.PixelAt(1, 1), (Color{1, 0, 0, 1}));
    // A column past the width reads as transparent and does not run on into another row.
    EXPECT_EQ(sprite.PixelAt(5, 1), (Color{0, 0, 0, 0}));

    // Has to exist before the broken sprite, whose constructor logs the message.
    LogCapture log;
    // 4 by 4 pixels need 64 bytes and only 24 are given, so the sprite ends up with no width.
    Sprite broken(4, 4, pixels);
    EXPECT_EQ(broken.Width(), 0);
    EXPECT_TRUE(log.Contains("Sprite"));
}

} // namespace
