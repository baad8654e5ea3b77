/*
 * Turns pointer positions into hits, hits into a button, and button state into clicks. Each
 * pointer event finds its button afresh through the same ray cast, which reads the draw order from
 * the top down. Between events only the pressed and hovered buttons are remembered, and a click
 * needs a press and a later release that resolve to the same button.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiComponents.h"

namespace engine {

Vec2 EventSystem::ToWorld(Vec2 p) const {
    // Screen-space canvases put screen pixels into world units from the lower-left corner.
    const UISystem* ui = world.FindService<UISystem>();
    float height = ui ? ui->ScreenSize().y : 1920.0f;
    // With a screen height of 1920, the point (100, 200) becomes (100, 1720).
    return {p.x, height - p.y};
}

std::vector<UiRaycastHit> EventSystem::RaycastAll(Vec2 screenPoint) const {
    std::vector<UiRaycastHit> hits;
    // Canvases are placed before any test, since the hits depend on where their rectangles lie in
    // world space.
    if (UISystem* ui = world.FindService<UISystem>()) ui->PlaceCanvases();
    Vec2 point = ToWorld(screenPoint);
    std::vector<DrawItem> order = CollectDrawOrder(world);
    const Canvas* layer = nullptr;
    bool onScreen = false;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic& g = *it->Element;
        if (!g.RaycastTarget) continue;
        // Graphics of one layer are adjacent in the draw order, so the root canvas is looked up
        // once per layer instead of once per graphic.
        if (it->Layer != layer) {
            layer = it->Layer;
            onScreen = it->Layer->RootCanvas()->Mode == RenderMode::ScreenSpace;
        }
        if (!onScreen) continue;
        if (!CanvasGroup::AllowsRaycasts(g.GetNode())) continue;
        if (!g.Raycast(point)) continue;
        hits.push_back({&g.GetNode(), &g, it->Layer->SortingOrder});
    }
    return hits;
}

Button* EventSystem::ButtonAt(Vec2 screenPoint) const {
    std::vector<UiRaycastHit> hits = RaycastAll(screenPoint);
    // Only the topmost hit counts: a ray cast target with no button on or above it blocks the
    // buttons drawn beneath it.
    if (hits.empty() || !hits.front().Target) return nullptr;
    for (Node* n = hits.front().Target.Get(); n; n = n->Parent()) {
        Button* found = nullptr;
        ForEachUiComponent<Button>(*n, [&](Button* b) {
            // Interactability is not asked here, so a non-interactable button still takes the
            // press instead of passing it to one further up.
            if (!found && b->IsActiveAndEnabled()) found = b;
        });
        if (found) return found;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverInteractable(Vec2 screenPoint) const {
    Button* b = ButtonAt(screenPoint);
    return b && b->IsInteractable();
}

void EventSystem::Hover(Button* button) {
    if (hovered.Get() == button) return;
    if (Button* old = hovered.Get()) old->SetPointerInside(false);
    hovered = button;
    if (button) button->SetPointerInside(true);
}

void EventSystem::PointerDown(Vec2 screenPoint) {
    Button* target = ButtonAt(screenPoint);
    Hover(target);
    // A second press without a release in between must not leave the earlier button looking
    // pressed.
    if (Button* old = pressed.Get()) old->SetPressed(false);
    pressed = target;
    if (target) target->SetPressed(true);
}

void EventSystem::PointerMove(Vec2 screenPoint) { Hover(ButtonAt(screenPoint)); }

void EventSystem::PointerUp(Vec2 screenPoint) {
    Button* target = ButtonAt(screenPoint);
    Button* down = pressed.Get();
    pressed = nullptr;
    if (down) down->SetPressed(false);
    // A touch leaves nothing under the finger once it lifts.
    Hover(nullptr);
    // The click comes last, when the pressed and hover state is already reset, so whatever it
    // triggers finds no button held.
    if (down && down == target) down->Click();
}

} // namespace engine
