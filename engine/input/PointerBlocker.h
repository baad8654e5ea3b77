#pragma once
// Something drawn over the scene that keeps pointer gestures for itself (the UI's buttons).
// The UI gives one to the input service; gestures that begin over it are not swipes.

#include "engine/core/Math.h"

namespace engine {

class PointerBlocker {
public:
    virtual ~PointerBlocker() = default;
    // `screenPoint` in pixels from the top-left.
    virtual bool IsOverInteractable(Vec2 screenPoint) = 0;
};

} // namespace engine
