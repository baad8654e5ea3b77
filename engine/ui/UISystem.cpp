#include "engine/ui/UISystem.h"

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
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>(true)) canvas->ApplyScreen(screenSize);
    }
}

void UISystem::PlaceCanvases() {
    for (int i = 0; i < world.RootCount(); ++i) PlaceCanvasesUnder(*world.Root(i), screenSize);
}

void UISystem::Refresh() {
    for (int i = 0; i < world.RootCount(); ++i) {
        Node& root = *world.Root(i);
        PlaceCanvasesUnder(root, screenSize);
        LayoutRebuilder::Rebuild(root, false);
        SyncAndTint(root);
    }
}

} // namespace engine
