/*
 * Turns the draw order into plain records, one per visible image or label, keeping the
 * back-to-front order. Each record takes its box from the element's world corners, and a label is
 * also laid out to see whether its text fits.
 */
#include "engine/ui/UiReport.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Compares the full set of lines with those the layout placed: fewer placed lines means some were
// dropped.
bool LabelFits(const Text& text, const RectTransform& rect) {
    const std::vector<TextLine> all = text.Lines();
    const TextLayout placed = text.Layout();
    if (placed.Lines.size() < all.size()) return false;
    const float width = rect.Rect().Width;
    // Half a pixel of slack absorbs rounding: a line of 100.4 fits a width of 100, one of 100.6
    // does not.
    return std::all_of(all.begin(), all.end(), [&](const TextLine& line) { return line.Width <= width + 0.5f; });
}

} // namespace

std::vector<DrawnElement> DescribeDrawnUi(const World& world, int screenHeight) {
    std::vector<DrawnElement> out;
    for (const DrawItem& item : CollectDrawOrder(world)) {
        Graphic* element = item.Element;
        if (!element || !item.Layer) continue;
        RectTransform* rect = element->Rect();
        const Color c = element->DrawColor();
        if (!rect || c.A <= 0) continue;
        DrawnElement e;
        e.Path = element->GetNode().Path();
        e.DrawColor = c;
        e.ScreenSpace = item.Layer->IsScreenSpace();
        // Starts inside out, so the first corner replaces all four bounds.
        float left = 1e30f, right = -1e30f, low = 1e30f, high = -1e30f;
        for (const Vec3& corner : rect->WorldCorners()) {
            left = std::min(left, corner.x), right = std::max(right, corner.x);
            low = std::min(low, corner.y), high = std::max(high, corner.y);
        }
        e.X = left;
        // World y grows upwards and the report's downwards: with a height of 1920, a top edge at
        // 1900 gives Y = 20.
        e.Y = static_cast<float>(screenHeight) - high;
        e.Width = right - left;
        e.Height = high - low;
        if (auto* image = dynamic_cast<Image*>(element)) {
            e.Kind = "Image";
            e.Backdrop = image->Backdrop;
        } else if (auto* text = dynamic_cast<Text*>(element)) {
            e.Kind = "Text";
            e.Text = text->GetText();
            e.Fits = LabelFits(*text, *rect);
        } else {
            // Any other kind of graphic is left out of the report.
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace engine
