#pragma once
// Pointer input for the UI: which elements lie under a point, and clicks. A press goes to the
// first active, enabled button on the topmost element hit or above it; a release on the same
// button, while it is interactable, clicks it.
//
// Screen points are pixels from the screen's top-left corner, y down, as pointer input
// reports them; the screen size comes from the UISystem. Screen-space canvases take pointer
// input; world-space canvases (the level clock) do not.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class Button;
class Graphic;
class Node;
class World;

struct UiRaycastHit {
    Ref<Node> Target;
    Ref<Graphic> Element;
    int SortingOrder = 0;
};

class EventSystem : public Service {
public:
    explicit EventSystem(World& world) : world(world) {}

    Phase StepPhase() const override { return Phase::Input; }

    // Every element under the point, topmost first: graphics that are ray cast targets, on
    // active nodes, under canvas groups that block ray casts.
    std::vector<UiRaycastHit> RaycastAll(Vec2 screenPoint) const;
    // The button a press at the point would go to, or none.
    Button* ButtonAt(Vec2 screenPoint) const;
    // Whether a press at the point lands on an interactable button (a gesture that starts
    // there belongs to the button, not to the swipe detector).
    bool IsPointerOverInteractable(Vec2 screenPoint) const;

    void PointerDown(Vec2 screenPoint);
    void PointerMove(Vec2 screenPoint);
    void PointerUp(Vec2 screenPoint);
    Button* PressedButton() const { return pressed.Get(); }

private:
    Vec2 ToWorld(Vec2 screenPoint) const;
    void Hover(Button* button);

    World& world;
    Ref<Button> pressed;
    Ref<Button> hovered;
};

} // namespace engine
