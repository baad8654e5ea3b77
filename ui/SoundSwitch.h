#pragma once
// The HUD's sound button: a click (a tap, or the M key through the host) turns the save's
// sound switch over, stores it, and lets the sound manager follow: the music stops or starts
// again. The icon shows the state the save holds.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace Frame {

class SoundSwitch : public engine::Component {
public:
    ENGINE_COMPONENT(SoundSwitch)
    static void RegisterType();

    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Image> Icon;
    std::shared_ptr<engine::Sprite> OnSprite;
    std::shared_ptr<engine::Sprite> OffSprite;

    // Turns the save's sound switch over, stores it and starts or stops what is playing.
    static void Toggle();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int click = -1;
};

} // namespace Frame
