#pragma once
// Turns a drag into a swipe id. A press that travels the minimum distance raises `onSwipe`
// with the direction at once (not on release), once per press; a press released before that
// raises `onCancel`. Presses that begin over an interactable UI element are left alone. The
// arrow keys and WASD raise Up, Left, Down, Right here too, and so do the host's injected
// swipes. Both events are wired by content to their receivers:
//
//   {"type": "SwipeDetector", "minDistance": 0.05, "eightDirections": false,
//    "onSwipe": [{"target": "@SchoolBus", "component": "CarControl", "method": "OnSwipeHandler"}],
//    "onCancel": [{"target": "@SchoolBus", "component": "CarControl", "method": "CancleSwipe"}]}

#include <string>

#include "engine/content/ContentEvent.h"
#include "engine/core/Component.h"
#include "engine/input/DirectionId.h"
#include "engine/input/InputEvent.h"

namespace engine {

class SwipeDetector : public Component {
public:
    ENGINE_COMPONENT(SwipeDetector)

    static void RegisterType();

    // A fraction of the screen's smaller side.
    float MinDistance() const { return minDistance; }
    void SetMinDistance(float fraction) { minDistance = fraction; }
    bool EightDirections() const { return eightDirections; }
    void SetEightDirections(bool value) { eightDirections = value; }
    ContentEvent& OnSwipe() { return onSwipe; }
    ContentEvent& OnCancel() { return onCancel; }

    // The id for a drag in screen pixels (y down): the direction nearest to it; on an exact
    // tie the earlier in the list wins (Up, Down, Left, Right, then the diagonals).
    static const DirectionId& Classify(Vec2 dragPixels, bool eightDirections);
    // The swipe id a key stands for, or empty.
    static std::string KeySwipe(Key key);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Hear(const InputEvent& event);
    void Track(Vec2 position);
    void Raise(const std::string& id);

    float minDistance = 0.05f;
    bool eightDirections = false;
    ContentEvent onSwipe;
    ContentEvent onCancel;

    int listener = 0;
    bool pressing = false;
    bool blocked = false; // began over the UI: ignored to its release
    bool swiped = false;
    int pointer = 0;
    Vec2 origin{0, 0};
};

} // namespace engine
