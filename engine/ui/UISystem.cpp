#include "engine/ui/UISystem.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void SyncRects(Node& node) {
    if (RectTransform* rect = node.GetComponent<RectTransform>()) rect->Sync();
    for (Node* child : node.Children()) SyncRects(*child);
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

void UISystem::Refresh() {
    for (Node* root : world.Roots()) {
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>(false)) canvas->ApplyScreen(screenSize);
        LayoutRebuilder::Rebuild(*root, false);
        SyncRects(*root);
        for (Button* button : root->GetComponentsInChildren<Button>(false)) {
            if (button->Enabled()) button->ApplyTint();
        }
    }
}

} // namespace engine
