/*
 * Turns pointer drags, direction keys and injected gestures into onSwipe and onCancel while the
 * component is enabled. A press fixes the origin and whether it began over the UI; moves and the
 * release are then measured from there, and the first to reach the threshold raises the swipe
 * without waiting for the finger to lift. A press gives at most one swipe, and a release without
 * one cancels unless the press was blocked. Keys and injected gestures bypass this press state.
 */
#include "engine/input/SwipeDetector.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace engine {

void SwipeDetector::RegisterType() {
    ComponentRegistry::Register<SwipeDetector>("SwipeDetector")
        .Field("minDistance", &SwipeDetector::minDistance)
        .Field("eightDirections", &SwipeDetector::eightDirections)
        .Field("onSwipe", &SwipeDetector::onSwipe)
        .Field("onCancel", &SwipeDetector::onCancel);
}

void SwipeDetector::OnEnable() {
    listener = GetWorld().GetService<InputSystem>().AddListener([this](const InputEvent& e) { Hear(e); });
}

void SwipeDetector::OnDisable() {
    if (InputSystem* input = GetWorld().FindService<InputSystem>()) input->RemoveListener(listener);
    listener = 0;
    // Forgets a press in progress, so a release heard after enabling again neither swipes nor
    // cancels.
    pressing = false;
}

// Picks the direction with the largest dot product. A drag of (30, -40) pixels becomes (30, 40):
// of four, Up wins with 40 over Right's 30; of eight, UpRight wins with about 49.5.
const DirectionId& SwipeDetector::Classify(Vec2 drag, bool eight) {
    const auto& directions = eight ? DirectionId::EightDirections() : DirectionId::FourDirections();
    Vec3 d(drag.x, -drag.y, 0); // pixels grow downwards; directions point up
    const DirectionId* best = &directions.front();
    float bestDot = -1e30f;
    for (const DirectionId& candidate : directions) {
        float dot = glm::dot(d, candidate.Direction);
        // The margin scales with the drag's length and leaves near ties to the earlier entry: with
        // four directions, a drag of (10, 10) scores 10 for both Down and Right, and Down wins.
        if (dot > bestDot + 1e-6f * glm::length(d)) {
            bestDot = dot;
            best = &candidate;
        }
    }
    return *best;
}

std::string SwipeDetector::KeySwipe(Key key) {
    switch (key) {
    case Key::Up:
    case Key::W: return std::string(DirectionId::ID_UP);
    case Key::Down:
    case Key::S: return std::string(DirectionId::ID_DOWN);
    case Key::Left:
    case Key::A: return std::string(DirectionId::ID_LEFT);
    case Key::Right:
    case Key::D: return std::string(DirectionId::ID_RIGHT);
    // Other keys give an empty id, which Hear takes as no swipe.
    default: return {};
    }
}

void SwipeDetector::Hear(const InputEvent& e) {
    switch (e.Type) {
    case InputEventType::PointerDown: {
        if (pressing) return; // a second finger while the first is down
        InputSystem& input = GetWorld().GetService<InputSystem>();
        pressing = true;
        pointer = e.PointerId;
        origin = e.Position;
        swiped = false;
        // Decided once, at the press: dragging off a button does not turn the gesture into a
        // swipe.
        blocked = input.IsOverInteractable(e.Position);
        return;
    }
    case InputEventType::PointerMove:
        if (pressing && e.PointerId == pointer) Track(e.Position);
        return;
    case InputEventType::PointerUp: {
        if (!pressing || e.PointerId != pointer) return;
        Track(e.Position); // the release may be the first report past the threshold
        bool cancelled = !swiped && !blocked;
        pressing = false;
        if (cancelled) onCancel.Invoke();
        return;
    }
    case InputEventType::KeyDown: {
        std::string id = KeySwipe(e.KeyCode);
        if (!id.empty()) Raise(id);
        return;
    }
    case InputEventType::KeyUp: return;
    case InputEventType::Swipe: Raise(e.SwipeId); return;
    case InputEventType::CancelSwipe: onCancel.Invoke(); return;
    }
}

void SwipeDetector::Track(Vec2 position) {
    if (swiped || blocked) return;
    Vec2 screen = GetWorld().GetService<InputSystem>().ScreenSize();
    // Using the smaller side makes the distance the same in either orientation: a minDistance of
    // 0.1 on 1280 by 720 needs 72 pixels.
    float threshold = minDistance * std::min(screen.x, screen.y);
    Vec2 drag = position - origin;
    // The second test matters when minDistance is 0: a drag of no length has no direction to
    // classify.
    if (glm::length(drag) < threshold || glm::length(drag) <= 0) return;
    swiped = true;
    Raise(Classify(drag, eightDirections).Id);
}

void SwipeDetector::Raise(const std::string& id) { onSwipe.Invoke(id); }

} // namespace engine
