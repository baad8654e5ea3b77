#pragma once
// The per-world input service. The host queues pointer and key events as they come; the
// frame's input phase delivers them, in order, to the listeners (swipe detectors, the UI) and
// updates the state that queries read. An event queued during delivery waits for the next frame.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/input/InputEvent.h"
#include "engine/input/PointerBlocker.h"

namespace engine {

class World;

class InputSystem : public Service {
public:
    explicit InputSystem(World& world);

    Phase StepPhase() const override { return Phase::Input; }
    void Step(float deltaTime) override;
    void Shutdown() override;

    // The host's side. Positions are pixels from the screen's top-left.
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    void KeyDown(Key key);
    void KeyUp(Key key);
    // A whole gesture at once (the headless script's "swipe Up"): every active swipe detector
    // raises it as its swipe event, as if a drag had produced it; InjectCancel likewise.
    void InjectSwipe(std::string id);
    void InjectCancel();
    void Queue(InputEvent event);

    // The screen in pixels; swipe distances are fractions of its smaller side.
    void SetScreenSize(Vec2 pixels);
    Vec2 ScreenSize() const { return screenSize; }

    // Borrowed, not owned: the giver clears it (null) before it goes.
    void SetPointerBlocker(PointerBlocker* blocker) { pointerBlocker = blocker; }
    PointerBlocker* GetPointerBlocker() const { return pointerBlocker; }
    bool IsOverInteractable(Vec2 screenPoint) const;

    // State after this frame's events.
    bool IsPointerDown(int pointerId) const;
    Vec2 PointerPosition(int pointerId) const;
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const; // pressed during this frame's delivery
    bool GetKeyUp(Key key) const;

    // Listeners hear every delivered event; one removed during delivery hears no more.
    using Listener = std::function<void(const InputEvent&)>;
    int AddListener(Listener listener);
    void RemoveListener(int id);

private:
    void Deliver(const InputEvent& event);
    void Track(const InputEvent& event);

    static constexpr size_t KeyCount = static_cast<size_t>(Key::Backspace) + 1;

    std::vector<InputEvent> queue;
    std::vector<std::pair<int, std::shared_ptr<Listener>>> listeners;
    int nextListener = 1;
    Vec2 screenSize{1280, 720};
    PointerBlocker* pointerBlocker = nullptr;

    std::map<int, Vec2> pointersDown;
    std::map<int, Vec2> lastPositions;
    std::array<bool, KeyCount> keys{};
    std::array<bool, KeyCount> keysDown{};
    std::array<bool, KeyCount> keysUp{};
};

} // namespace engine
