#pragma once
// A component that hears the animation events of the animator on its own node.

#include <string>

namespace engine {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(const std::string& text) = 0;
};

} // namespace engine
