// The glyph atlas's packing: bitmaps never overlap and stay inside the rectangle, which
// starts small and doubles (in height first) only when a bitmap does not fit, up to its
// limit; then nothing more is placed until it is cleared.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GlyphShelves.h"

namespace {

struct Box {
    int X, Y, W, H;
};

bool Overlap(const Box& a, const Box& b) { return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H; }

TEST(GlyphShelves, PacksWithoutOverlapAndGrowsOnlyWhenFull) {
    engine::GlyphShelves shelves(256, 1024);
    std::vector<Box> placed;
    int grewAt = -1;
    for (int i = 0; i < 200; ++i) {
        const int w = 8 + i % 23, h = 10 + i % 17; // glyph-like sizes of several fonts
        const int wasArea = shelves.Width() * shelves.Height();
        auto spot = shelves.Place(w, h);
        ASSERT_TRUE(spot) << i;
        if (grewAt < 0 && shelves.Width() * shelves.Height() > wasArea) grewAt = i;
        Box box{spot->X, spot->Y, w, h};
        EXPECT_GE(box.X, 1);
        EXPECT_GE(box.Y, 1);
        EXPECT_LE(box.X + w, shelves.Width());
        EXPECT_LE(box.Y + h, shelves.Height());
        for (const Box& other : placed) ASSERT_FALSE(Overlap(box, other)) << i;
        placed.push_back(box);
    }
    EXPECT_GT(grewAt, 3); // the start size took the first glyphs
    // Sized to what was drawn: 200 glyphs of about 19 x 18 need some 70,000 pixels.
    EXPECT_LE(shelves.Width() * shelves.Height(), 256 * 512);
    // No glyph was wider than the start: it grew in height only, its shelves kept full.
    EXPECT_EQ(shelves.Width(), 256);
}

TEST(GlyphShelves, StopsAtItsLimitAndStartsOverWhenCleared) {
    engine::GlyphShelves shelves(32, 128);
    EXPECT_FALSE(shelves.Place(127, 10)) << "wider than the largest rectangle";
    EXPECT_EQ(shelves.Width(), 32) << "a refused glyph grows nothing";
    int placed = 0;
    while (shelves.Place(30, 30)) ++placed;
    EXPECT_EQ(shelves.Width(), 128);
    EXPECT_EQ(shelves.Height(), 128);
    EXPECT_GE(placed, 7);
    EXPECT_LE(placed, 16); // 4 x 4 with the one-pixel gutters at best
    EXPECT_FALSE(shelves.Place(30, 30)) << "full at the largest size";
    shelves.Clear();
    EXPECT_EQ(shelves.Width(), 32);
    EXPECT_EQ(shelves.Height(), 32);
    auto first = shelves.Place(30, 30);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->X, 1);
    EXPECT_EQ(first->Y, 1);
}

} // namespace
