/*
 * Collects host events in a queue and, once per Step, records each one in the pointer and key
 * state just before calling the listeners with it. A listener that queries the state during
 * delivery therefore sees everything up to its own event, but nothing later in the batch. Removing
 * a listener only empties its entry, so the list can change while it is being walked.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

InputSystem::InputSystem(World& world) { (void)world; }

void InputSystem::Shutdown() {
    queue.clear();
    pointerBlocker = nullptr;
}

void InputSystem::Queue(InputEvent event) { queue.push_back(std::move(event)); }

void InputSystem::PointerDown(int pointerId, Vec2 position) {
    Queue({InputEventType::PointerDown, pointerId, position, Key::Unknown, {}});
}

void InputSystem::PointerMove(int pointerId, Vec2 position) {
    Queue({InputEventType::PointerMove, pointerId, position, Key::Unknown, {}});
}

void InputSystem::PointerUp(int pointerId, Vec2 position) {
    Queue({InputEventType::PointerUp, pointerId, position, Key::Unknown, {}});
}

void InputSystem::KeyDown(Key key) { Queue({InputEventType::KeyDown, 0, {0, 0}, key, {}}); }

void InputSystem::KeyUp(Key key) { Queue({InputEventType::KeyUp, 0, {0, 0}, key, {}}); }

void InputSystem::InjectSwipe(std::string id) {
    Queue({InputEventType::Swipe, 0, {0, 0}, Key::Unknown, std::move(id)});
}

void InputSystem::InjectCancel() { Queue({InputEventType::CancelSwipe, 0, {0, 0}, Key::Unknown, {}}); }

void InputSystem::SetScreenSize(Vec2 pixels) {
    // A rejected size leaves the previous one in force, at first 1280 by 720.
    if (pixels.x <= 0 || pixels.y <= 0) {
        Log::Error("Input: screen size must be positive");
        return;
    }
    screenSize = pixels;
}

bool InputSystem::IsOverInteractable(Vec2 screenPoint) const {
    return pointerBlocker && pointerBlocker->IsOverInteractable(screenPoint);
}

void InputSystem::Step(float deltaTime) {
    (void)deltaTime;
    // These flags last one step, while keys holds until the release. A press and release in the
    // same batch leave GetKey false but both GetKeyDown and GetKeyUp true.
    keysDown.fill(false);
    keysUp.fill(false);
    std::vector<InputEvent> events;
    // Taking the whole batch first lets listeners queue events without disturbing the loop below.
    events.swap(queue);
    for (const InputEvent& e : events) {
        Track(e);
        Deliver(e);
    }
    // Emptied entries are erased only here, because Deliver walks the list by index and an earlier
    // erase would shift it.
    std::erase_if(listeners, [](const auto& l) { return !l.second; });
}

void InputSystem::Track(const InputEvent& e) {
    auto k = static_cast<size_t>(e.KeyCode);
    switch (e.Type) {
    case InputEventType::PointerDown:
        pointersDown[e.PointerId] = e.Position;
        lastPositions[e.PointerId] = e.Position;
        break;
    case InputEventType::PointerMove:
        // A move without a press, such as a hovering mouse, updates the last position but must not
        // make the pointer count as down.
        if (pointersDown.count(e.PointerId)) pointersDown[e.PointerId] = e.Position;
        lastPositions[e.PointerId] = e.Position;
        break;
    case InputEventType::PointerUp:
        pointersDown.erase(e.PointerId);
        // Kept after the release, so PointerPosition still answers for a lifted pointer.
        lastPositions[e.PointerId] = e.Position;
        break;
    case InputEventType::KeyDown:
        if (k < KeyCount) {
            keys[k] = true;
            keysDown[k] = true;
        }
        break;
    case InputEventType::KeyUp:
        if (k < KeyCount) {
            keys[k] = false;
            keysUp[k] = true;
        }
        break;
    case InputEventType::Swipe:
    case InputEventType::CancelSwipe: break;
    }
}

void InputSystem::Deliver(const InputEvent& e) {
    // Those added during delivery hear from the next event on; removed ones are null.
    size_t count = listeners.size();
    // Walks by index because a listener may add another, and the growing vector would invalidate
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        // The local copy keeps the function alive if the listener removes itself while running.
        std::shared_ptr<Listener> listener = listeners[i].second;
        if (listener) (*listener)(e);
    }
}

int InputSystem::AddListener(Listener listener) {
    // Ids start at 1 and count up, which leaves 0 free to mean no listener.
    int id = nextListener++;
    listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void InputSystem::RemoveListener(int id) {
    // An unknown id changes nothing.
    for (auto& l : listeners) {
        if (l.first == id) l.second = nullptr;
    }
}

bool InputSystem::IsPointerDown(int pointerId) const { return pointersDown.count(pointerId) > 0; }

Vec2 InputSystem::PointerPosition(int pointerId) const {
    auto it = lastPositions.find(pointerId);
    return it == lastPositions.end() ? Vec2(0, 0) : it->second;
}

bool InputSystem::GetKey(Key key) const {
    auto k = static_cast<size_t>(key);
    return k < KeyCount && keys[k];
}

bool InputSystem::GetKeyDown(Key key) const {
    auto k = static_cast<size_t>(key);
    return k < KeyCount && keysDown[k];
}

bool InputSystem::GetKeyUp(Key key) const {
    auto k = static_cast<size_t>(key);
    return k < KeyCount && keysUp[k];
}

} // namespace engine
