/*
 * Brings each root canvas's node tree up to date once per step in three passes: canvas placement,
 * then layout, then node sync and button tint. Each pass reads what the one before it wrote, so
 * the order is fixed. The trees come from a list that canvases join and leave through Add and
 * Remove.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace engine {

namespace {

// Canvases first: layout reads the sizes they give.
void PlaceCanvasesUnder(Node& node, Vec2 screen) {
    if (!node.ActiveInHierarchy()) return;
    ForEachUiComponent<Canvas>(node, [&](Canvas* canvas) { canvas->ApplyScreen(screen); });
    for (int i = 0; i < node.ChildCount(); ++i) PlaceCanvasesUnder(*node.Child(i), screen);
}

// The sync comes before the activity test, so an inactive node still has its own rectangle synced
// while its children are left alone.
void SyncAndTint(Node& node) {
    if (RectTransform* rect = RectTransform::Of(node)) rect->Sync();
    if (!node.ActiveInHierarchy()) return;
    ForEachUiComponent<Button>(node, [](Button* button) {
        if (button->Enabled()) button->ApplyTint();
    });
    for (int i = 0; i < node.ChildCount(); ++i) SyncAndTint(*node.Child(i));
}

} // namespace

void UISystem::Step(float deltaTime) {
    (void)deltaTime;
    Refresh();
}

void UISystem::SetScreenSize(Vec2 pixels) {
    screenSize = pixels;
    for (Node* root : world.Roots()) {
        // Goes through the world's roots, not the list of added canvases, so the new size does not
        // depend on Add having run.
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>(true)) canvas->ApplyScreen(screenSize);
    }
}

void UISystem::Add(Canvas& canvas) {
    // One entry per canvas, or a step would lay out the same tree twice.
    if (std::find(canvases.begin(), canvases.end(), &canvas) == canvases.end()) canvases.push_back(&canvas);
}

void UISystem::Remove(Canvas& canvas) { std::erase(canvases, &canvas); }

// Returns a fresh vector, so a canvas that joins or leaves during a pass does not disturb the loop
// over it.
std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : canvases) {
        if (canvas->IsRootCanvas()) roots.push_back(canvas);
    }
    return roots;
}

void UISystem::PlaceCanvases() {
    for (Canvas* canvas : RootCanvases()) PlaceCanvasesUnder(canvas->GetNode(), screenSize);
}

void UISystem::Refresh() {
    // Only the canvases' subtrees hold UI: a large 3D scene costs nothing here.
    for (Canvas* canvas : RootCanvases()) {
        Node& root = canvas->GetNode();
        PlaceCanvasesUnder(root, screenSize);
        LayoutRebuilder::Rebuild(root, false);
        SyncAndTint(root);
    }
}

} // namespace engine
