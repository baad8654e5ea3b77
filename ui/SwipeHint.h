#pragma once
// The swipe hint's finger: slides from one anchored position to another, fading out at the
// end of each stroke, and starts over, while its node is shown. Game time drives it, so a
// seeded run draws the same hint frame for frame.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Frame {

class SwipeHint : public engine::Component {
public:
    ENGINE_COMPONENT(SwipeHint)
    static void RegisterType();

    engine::Ref<engine::RectTransform> Finger;
    engine::Vec2 From{0, -90};
    engine::Vec2 To{0, 110};
    // Seconds of one stroke, its fade and the pause before the next.
    float Period = 1.4f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float clock = 0;
};

} // namespace Frame
