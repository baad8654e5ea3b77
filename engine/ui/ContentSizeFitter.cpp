/*
 * Asks the node's own components for their sizes along each constrained axis and writes the chosen
 * one into the node's rectangle.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/LayoutProvider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/core/World.h"

namespace engine {

void ContentSizeFitter::SetLayout() {
    RectTransform* rect = RectTransform::Of(GetNode());
    if (!rect) return;
    FitMode modes[] = {HorizontalFit, VerticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        // An unconstrained axis is left untouched, so its size can be set elsewhere.
        if (modes[axis] == FitMode::Unconstrained) continue;
        // Measured inside the loop on purpose: the height is asked for after the new width is set,
        // which matters to content whose height depends on its width.
        LayoutSizes sizes = LayoutSizesOf(GetNode(), axis);
        float size = modes[axis] == FitMode::MinSize ? sizes.Min : sizes.Preferred;
        rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
    }
}

// The layout pass belongs to the UI system: make sure the world has one.
void ContentSizeFitter::Awake() { GetWorld().GetService<UISystem>(); }

void ContentSizeFitter::RegisterType() {
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter")
        .Field("horizontalFit", &ContentSizeFitter::HorizontalFit)
        .Field("verticalFit", &ContentSizeFitter::VerticalFit);
}

} // namespace engine
