#include "engine/render/GlyphShelves.h"

#include <algorithm>

namespace engine {

GlyphShelves::GlyphShelves(int startSize, int maxSize)
    : startSize(std::min(startSize, maxSize)), maxSize(maxSize), width(this->startSize), height(this->startSize) {}

void GlyphShelves::Clear() {
    width = height = startSize;
    penX = penY = 1;
    rowHeight = 0;
}

std::optional<ShelfSpot> GlyphShelves::Fit(int w, int h) {
    if (penX + w + 1 > width) {
        // A new shelf, unless this one is still empty (a wider rectangle then helps more).
        if (rowHeight == 0) return std::nullopt;
        if (penY + rowHeight + 1 + h + 1 > height) return std::nullopt;
        penX = 1;
        penY += rowHeight + 1;
        rowHeight = 0;
        if (penX + w + 1 > width) return std::nullopt;
    }
    if (penY + h + 1 > height) return std::nullopt;
    ShelfSpot spot{penX, penY};
    penX += w + 1;
    rowHeight = std::max(rowHeight, h);
    return spot;
}

bool GlyphShelves::Grow(int w) {
    // Taller first: the shelves above stay full. Wider only for a glyph that needs it, or at
    // the tallest size (the old shelves then keep their length; new ones get the width).
    if (w + 2 > width && width < maxSize) width *= 2;
    else if (height < maxSize) height *= 2;
    else if (width < maxSize) width *= 2;
    else return false;
    return true;
}

std::optional<ShelfSpot> GlyphShelves::Place(int w, int h) {
    if (w <= 0 || h <= 0 || w + 2 > maxSize || h + 2 > maxSize) return std::nullopt;
    while (true) {
        if (auto spot = Fit(w, h)) return spot;
        if (!Grow(w)) return std::nullopt;
    }
}

} // namespace engine
