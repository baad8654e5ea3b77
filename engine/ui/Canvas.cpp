/*
 * Fits root canvases to the screen, converts points into canvas units and finds the canvas that
 * decides sorting. ApplyScreen computes the scale factor, divides the screen size by it for the
 * rect and scales the node by it, so the canvas covers the screen exactly. Nested canvases copy
 * the factor from their root, so the root has to be applied first. ScreenToCanvas relies on the
 * factor left by the last ApplyScreen.
 */
#include "engine/ui/Canvas.h"

#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponents.h"

namespace engine {

float Canvas::ScaleFor(Vec2 screen, ScaleMode mode, Vec2 reference, ScreenMatchMode match, float matchWidthOrHeight,
                       float constantScaleFactor) {
    // Factors of zero or less fall back to 1, as do empty sizes below, because ApplyScreen and
    // ScreenToCanvas divide by the result.
    if (mode == ScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // A 1600 by 900 screen with an 800 by 600 reference gives w = 2 and h = 1.5. Expand takes 1.5,
    // so the canvas is at least as large as the reference both ways; Shrink takes 2, so it is at
    // most that large, here 800 by 450.
    float w = screen.x / reference.x, h = screen.y / reference.y;
    switch (match) {
    case ScreenMatchMode::Expand: return std::min(w, h);
    case ScreenMatchMode::Shrink: return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blending the logarithms keeps a half match fair: twice as wide and half as high gives 1.
    float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With w = 2 and h = 1.5, a match of 0 gives 2, a match of 1 gives 1.5 and a match of 0.5
    // gives the square root of 3, about 1.73.
    return std::exp2(std::log2(w) * (1 - t) + std::log2(h) * t);
}

bool Canvas::IsRootCanvas() const {
    for (Node* n = GetNode().Parent(); n; n = n->Parent()) {
        if (FindUiComponent<Canvas>(*n)) return false;
    }
    return true;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Node* n = GetNode().Parent(); n; n = n->Parent()) {
        // The walk does not stop at the first canvas: each one higher up replaces the last, which
        // leaves the topmost.
        if (Canvas* c = FindUiComponent<Canvas>(*n)) root = c;
    }
    return root;
}

Canvas& Canvas::SortingCanvas() {
    for (Node* n = &GetNode(); n; n = n->Parent()) {
        Canvas* c = FindUiComponent<Canvas>(*n);
        // The nearest canvas with OverrideSorting wins, this one included. Nested canvases without
        // it are passed over, and the root ends the search.
        if (c && (c->OverrideSorting || c->IsRootCanvas())) return *c;
    }
    return *this;
}

// Adds a RectTransform when the node has none, so merely asking for the rect can change the node.
RectTransform& Canvas::Rect() {
    RectTransform* rect = RectTransform::Of(GetNode());
    return rect ? *rect : *GetNode().AddComponent<RectTransform>();
}

void Canvas::ApplyScreen(Vec2 screen) {
    if (!IsRootCanvas()) {
        // Nested canvases live in their root's units (the root is placed first: scenes are
        // walked from the top).
        Canvas* root = RootCanvas();
        scaleFactor = root->Mode == RenderMode::ScreenSpace ? root->scaleFactor : 1;
        return;
    }
    if (Mode != RenderMode::ScreenSpace) {
        // Only the factor is set here; the rect and transform of a canvas outside screen space
        // stay as they were placed.
        scaleFactor = 1;
        return;
    }
    scaleFactor = ScaleFor(screen, UiScaleMode, ReferenceResolution, MatchMode, MatchWidthOrHeight, ConstantScaleFactor);
    RectTransform& rect = Rect();
    rect.SetPivot({0.5f, 0.5f});
    // For a 1600 by 900 screen and a factor of 2 the rect is 800 by 450. Scaled by 2 around its
    // central pivot at (800, 450), it spans the screen from (0, 0) to (1600, 900).
    rect.SetSizeDelta(screen / scaleFactor);
    Node& node = GetNode();
    node.SetLocalScale({scaleFactor, scaleFactor, scaleFactor});
    node.SetRotation(QuatIdentity());
    node.SetPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
    rect.Sync();
}

Vec2 Canvas::ViewportToCanvas(Vec2 viewport) { return viewport * Rect().Rect().Size(); }

Vec2 Canvas::ScreenToCanvas(Vec2 screenPoint, Vec2 screenSize) {
    // Screen y runs down from the top and canvas y up from the bottom. On a screen 900 high with a
    // factor of 2, (400, 100) becomes (400, 800) and then (200, 400).
    Vec2 fromLowerLeft{screenPoint.x, screenSize.y - screenPoint.y};
    return fromLowerLeft / scaleFactor;
}

// The UI system places canvases and runs layouts; a world with UI needs one.
void Canvas::OnEnable() { GetWorld().GetService<UISystem>().Add(*this); }

void Canvas::OnDisable() { GetWorld().GetService<UISystem>().Remove(*this); }

void Canvas::Awake() { GetWorld().GetService<UISystem>(); }

void Canvas::RegisterType() {
    // The field "scaleFactor" binds ConstantScaleFactor, the setting for constant pixel size, and
    // not the scaleFactor member that ApplyScreen computes.
    ComponentRegistry::Register<Canvas>("Canvas")
        .Field("renderMode", &Canvas::Mode)
        .Field("sortingOrder", &Canvas::SortingOrder)
        .Field("overrideSorting", &Canvas::OverrideSorting)
        .Field("uiScaleMode", &Canvas::UiScaleMode)
        .Field("referenceResolution", &Canvas::ReferenceResolution)
        .Field("screenMatchMode", &Canvas::MatchMode)
        .Field("matchWidthOrHeight", &Canvas::MatchWidthOrHeight)
        .Field("scaleFactor", &Canvas::ConstantScaleFactor)
        .Field("defaultFont", &Canvas::DefaultFont);
}

} // namespace engine
