#pragma once
// Keeps a rectangle inside the screen's safe area (clear of a notch, rounded corners and the
// home bar): the rectangle is laid out as authored in a parent shrunk by the insets the host
// reports. A stretched panel shrinks by them; one anchored to an edge moves off it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class SafeAreaFit final : public Component {
public:
    ENGINE_COMPONENT(SafeAreaFit)
    static void RegisterType();

    // Applies the current insets now (each frame does it too).
    void Apply();

protected:
    void Awake() override;
    void Update() override { Apply(); }

private:
    Vec2 authoredMin{0}, authoredMax{0};
    Vec4 applied{-1}; // insets in canvas units last applied: left, right, bottom, top
};

} // namespace engine
