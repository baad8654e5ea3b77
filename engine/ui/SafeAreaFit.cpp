/*
 * Shifts a rectangle's corner offsets by the safe area insets, converted to canvas units. Awake
 * records the authored offsets before the first Apply, and each later Apply starts from them, so
 * repeated changes do not add up.
 */
#include "engine/ui/SafeAreaFit.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Application.h"
#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void SafeAreaFit::RegisterType() { ComponentRegistry::Register<SafeAreaFit>("SafeAreaFit"); }

void SafeAreaFit::Awake() {
    if (auto* rect = GetNode().GetComponent<RectTransform>()) {
        authoredMin = rect->OffsetMin();
        authoredMax = rect->OffsetMax();
    }
    Apply();
}

void SafeAreaFit::Apply() {
    auto* rect = GetNode().GetComponent<RectTransform>();
    Canvas* canvas = GetNode().GetComponentInParent<Canvas>();
    if (!rect || !canvas) return;
    const SafeAreaInsets px = Application::SafeArea();
    const float scale = canvas->ScaleFactor() > 0 ? canvas->ScaleFactor() : 1;
    const Vec4 insets(px.Left / scale, px.Right / scale, px.Bottom / scale, px.Top / scale);
    if (insets == applied) return;
    applied = insets;
    const float l = insets.x, r = insets.y, b = insets.z, t = insets.w;
    // A point at anchor fraction a of the parent keeps that fraction of the inset parent.
    auto shift = [&](Vec2 anchor) { return Vec2(l - anchor.x * (l + r), b - anchor.y * (b + t)); };
    // With a left inset of 40 and none on the right, anchor 0 shifts by 40 and anchor 1 by 40 - 40
    // = 0, so a stretched panel loses 40 units on its left only.
    rect->SetOffsetMin(authoredMin + shift(rect->AnchorMin()));
    rect->SetOffsetMax(authoredMax + shift(rect->AnchorMax()));
}

} // namespace engine
