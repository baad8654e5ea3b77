#pragma once
// The prompt toast: one line of text that drifts up and, in its last third, fades, then goes
// back to the object pool. GameSystem::ShowPromptDialogBox (ui/GameSystem.h) shows one under
// the prompt parent.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Frame {

class Prompt : public engine::Component {
public:
    ENGINE_COMPONENT(Prompt)
    static void RegisterType();

    // The resource path of the toast (Constant::Prefab_Prompt).
    static constexpr const char* Path = "Prefabs/UI/Prompt";
    // Where ShowPromptDialogBox puts toasts: the boot's prompt parent (none: the scene root).
    static inline engine::Ref<engine::Node> Parent;

    void DoAnim(const std::string& _content);
    // Elapsed time and duration in, fraction out: 0 for the first two thirds, then linear.
    static float MyEaseFun(float time, float duration, float overshootOrAmplitude, float period);

    engine::Ref<engine::RectTransform> prompt;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Text> content;
    float distance = 6;
    float durtion = 1.5f;
    engine::Vec2 pos{0, 0};

protected:
    void OnEnable() override;
};

} // namespace Frame
