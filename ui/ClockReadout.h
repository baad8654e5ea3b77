#pragma once
// The number in the level clock's dial: the distance the bus may still drive, whole units
// rounded up, so the player reads the budget at a glance. Only writes its label.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace Frame {

class ClockReadout : public engine::Component {
public:
    ENGINE_COMPONENT(ClockReadout)
    static void RegisterType();

    engine::Ref<engine::Text> Label;

protected:
    void Awake() override;
    void Update() override;
};

} // namespace Frame
