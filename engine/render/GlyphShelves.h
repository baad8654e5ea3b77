#pragma once
// Where the glyph atlas puts each bitmap: shelf packing into a rectangle that doubles (in
// height first) when a bitmap does not fit, up to a limit. No GL: the atlas uploads.

#include <optional>

namespace engine {

struct ShelfSpot {
    int X = 0, Y = 0;
};

class GlyphShelves {
public:
    GlyphShelves(int startSize, int maxSize);

    // A spot for a w x h bitmap, growing the rectangle when needed; none when even the largest
    // rectangle has no room left (or the bitmap is larger than it).
    std::optional<ShelfSpot> Place(int w, int h);
    void Clear(); // back to empty at the start size
    int Width() const { return width; }
    int Height() const { return height; }
    int MaxSize() const { return maxSize; }

private:
    std::optional<ShelfSpot> Fit(int w, int h);
    bool Grow(int w);

    int startSize, maxSize;
    int width, height;
    int penX = 1, penY = 1, rowHeight = 0; // a one-pixel gutter keeps neighbours from bleeding
};

} // namespace engine
