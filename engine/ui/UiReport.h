#pragma once
// What the UI draws this frame, element by element, in screen pixels: the window host writes
// it beside a screenshot (--ui-report) so that tests can check every label and panel of
// every screen against the picture, without knowing the screens' content.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class World;

struct DrawnElement {
    std::string Path;   // the node's path from its root
    std::string Kind;   // "Image" or "Text"
    std::string Text;   // a label's text
    Color DrawColor;    // colour as drawn (tint and canvas group alpha applied)
    // The rectangle in pixels from the screen's top-left corner, axis-aligned around its corners.
    float X = 0, Y = 0, Width = 0, Height = 0;
    bool ScreenSpace = true;
    bool Backdrop = false;
    // A label whose lines all fit its rectangle: none dropped, none wider than it.
    bool Fits = true;
};

// Every element the renderer would draw now (visible colour, active, under an active canvas),
// back to front. Screen-space rectangles only are meaningful in pixels; world-space ones
// carry their canvas's units.
std::vector<DrawnElement> DescribeDrawnUi(const World& world, int screenHeight);

} // namespace engine
