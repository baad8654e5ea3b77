/*
 * Combines a graphic's own colour with its surroundings and supplies the default hit test, using
 * the node's rectangle, its canvas and the canvas groups above it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::DrawColor() const {
    float alpha = CanvasGroup::EffectiveAlpha(GetNode());
    // Alpha 1 with a tint alpha of 0.5 under groups worth 0.5 is drawn at 0.25.
    return {color.R * tint.R, color.G * tint.G, color.B * tint.B, color.A * tint.A * alpha};
}

RectTransform* Graphic::Rect() const { return RectTransform::Of(GetNode()); }

Canvas* Graphic::GetCanvas() const { return GetNode().GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vec2 worldPoint) const {
    RectTransform* rect = Rect();
    return rect && rect->ContainsWorldPoint(worldPoint);
}

} // namespace engine
