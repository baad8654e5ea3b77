#pragma once
// The base of what a canvas draws: a colour, a tint that buttons set, and whether the pointer
// ray cast hits it. The draw order and the ray cast know Image and Text by their exact types.

#include "engine/core/ColorTarget.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component, public ColorTarget {
public:
    Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    // A clip's colour track drives the colour itself (a warning flash turns a label red).
    void SetAnimatedColor(Color value) override { color = value; }
    // Set by a button's colour transition; multiplies the colour.
    Color Tint() const { return tint; }
    void SetTint(Color value) { tint = value; }

    bool RaycastTarget = true;

    // Colour times tint times the alpha of the canvas groups above: what the renderer draws.
    Color DrawColor() const;

    RectTransform* Rect() const;
    // The nearest canvas at or above the node, or none (then nothing draws it).
    Canvas* GetCanvas() const;
    // Whether a world-plane point (screen pixels under a screen-space canvas) hits it.
    virtual bool Raycast(Vec2 worldPoint) const;

protected:
    Graphic() = default;

    Color color;
    Color tint;
};

} // namespace engine
