/*
 * Derives a button's state from its pointer flags and interactability, tints the target graphic to
 * match and runs the click event. The state is worked out on each query and not stored, so the
 * graphic changes only when ApplyTint runs. Enabling and pointer changes call it; after a direct
 * change to Interactable or Colors, something else has to.
 */
#include "engine/ui/Button.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UISystem.h"
#include "engine/core/World.h"

namespace engine {

bool Button::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::AllowsInteraction(GetNode());
}

SelectionState Button::State() const {
    // The order is the priority: a button that is not interactable reads Disabled even while held,
    // and a pressed one under the pointer reads Pressed, not Highlighted.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed) return SelectionState::Pressed;
    if (pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Button::StateTint() const {
    Color c = Colors.NormalColor;
    switch (State()) {
    case SelectionState::Normal: break;
    case SelectionState::Highlighted: c = Colors.HighlightedColor; break;
    case SelectionState::Pressed: c = Colors.PressedColor; break;
    case SelectionState::Disabled: c = Colors.DisabledColor; break;
    }
    // Alpha is scaled too and nothing is clamped: the default disabled colour with a multiplier of
    // 2 gives channels of 1.56 and an alpha of 1.
    float m = Colors.ColorMultiplier;
    return {c.R * m, c.G * m, c.B * m, c.A * m};
}

Graphic* Button::Target() const {
    if (Graphic* g = TargetGraphic.Get()) return g;
    // The visit goes on after a match, so only the first graphic is kept. Stays null when the node
    // has neither an Image nor a Text.
    Graphic* own = nullptr;
    ForEachUiComponent<Image, Text>(GetNode(), [&](Graphic* g) {
        if (!own) own = g;
    });
    return own;
}

void Button::SetPointerInside(bool inside) {
    pointerInside = inside;
    ApplyTint();
}

void Button::SetPressed(bool value) {
    pressed = value;
    ApplyTint();
}

bool Button::Click() {
    // Tested at the click itself, so a button switched off between press and release refuses it.
    if (!IsInteractable()) return false;
    OnClick.Invoke();
    return true;
}

void Button::ApplyTint() {
    if (TransitionMode != Transition::ColorTint) return;
    if (Graphic* g = Target()) g->SetTint(StateTint());
}

// Tints follow canvas groups through the UI system's late step.
void Button::Awake() { GetWorld().GetService<UISystem>(); }

void Button::OnDisable() {
    // Cleared so that the tint applied by the next OnEnable does not show an old press or hover.
    pressed = false;
    pointerInside = false;
    // A button switched off leaves its graphic untinted.
    if (TransitionMode == Transition::ColorTint) {
        // White is set directly because ApplyTint would go by State, which reads Disabled for a
        // button that is not active and enabled.
        if (Graphic* g = Target()) g->SetTint({1, 1, 1, 1});
    }
}

void Button::RegisterType() {
    ComponentRegistry::Register<Button>("Button")
        .Field("interactable", &Button::Interactable)
        .Field("transition", &Button::TransitionMode)
        .Field("colors", &Button::Colors)
        .Field("targetGraphic", &Button::TargetGraphic)
        .Field("onClick", &Button::OnClick);
}

} // namespace engine
