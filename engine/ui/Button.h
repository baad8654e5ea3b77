#pragma once
// A button: takes a click when the pointer is pressed and released on it while it is
// interactable, and tints its target graphic by its state.

#include "engine/content/ContentEvent.h"
#include "engine/content/FieldCodec.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color NormalColor{1, 1, 1, 1};
    Color HighlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color PressedColor{0.78f, 0.78f, 0.78f, 1};
    Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float ColorMultiplier = 1;

    template <class V>
    void Visit(V& v) {
        v("normalColor", NormalColor);
        v("highlightedColor", HighlightedColor);
        v("pressedColor", PressedColor);
        v("disabledColor", DisabledColor);
        v("colorMultiplier", ColorMultiplier);
    }
};

enum class Transition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

template <>
struct EnumNames<Transition> {
    static constexpr const char* Names[] = {"None", "ColorTint"};
};

class Button final : public Component {
public:
    ENGINE_COMPONENT(Button)

    // The button's own switch; see IsInteractable for the whole rule.
    bool Interactable = true;
    Transition TransitionMode = Transition::ColorTint;
    ColorBlock Colors;
    // The graphic tinted; the graphic on the button's own node when unset.
    Ref<Graphic> TargetGraphic;
    ContentEvent OnClick;

    // Active, enabled, its own switch on and every canvas group above it interactable.
    bool IsInteractable() const;
    SelectionState State() const;
    // The tint the target graphic gets in the current state.
    Color StateTint() const;
    Graphic* Target() const;

    // Pointer state, from the event system.
    void SetPointerInside(bool inside);
    void SetPressed(bool value);
    bool Pressed() const { return pressed; }
    // Runs the click event when interactable; false when the click was refused.
    bool Click();
    // Gives the target graphic the tint of the current state.
    void ApplyTint();

    static void RegisterType();

protected:
    void Awake() override;
    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;

private:
    bool pointerInside = false;
    bool pressed = false;
};

} // namespace engine
