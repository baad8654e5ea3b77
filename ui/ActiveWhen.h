#pragma once
// Keeps one node shown exactly while any (or none) of a list of other nodes is shown: the
// content's way of saying "the start screen's title hides while a result panel shows" or "the
// main button shows only on an end screen", without a rule in the HUD's code. Put it on a
// node that stays active; it runs after the frame's messages have been delivered.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Frame {

class ActiveWhen : public engine::Component {
public:
    ENGINE_COMPONENT(ActiveWhen)
    static void RegisterType();

    engine::Ref<engine::Node> Target;
    std::vector<engine::Ref<engine::Node>> Sources;
    // True: shown while any source is shown; false: shown while none is.
    bool WhenAny = true;

    // After the message center and the task runner, so a panel shown this frame counts now.
    int ExecutionOrder() const override { return 1000; }

    // Applies the rule now.
    void Apply();

protected:
    // From the moment it is made (a panel opened during a step is not started until the next
    // one): a node it hides is never drawn for a frame.
    void OnEnable() override { Apply(); }
    void Start() override { Apply(); }
    void Update() override { Apply(); }
};

} // namespace Frame
