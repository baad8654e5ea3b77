#pragma once
// A localised label: shows the text of its label in the current language, with the display
// font at the size for that language, and follows every "ChangeLanguage" (enabled or not).

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "frame/Message.h"

namespace Frame {

class UIText : public engine::Component, public IMessage {
public:
    ENGINE_COMPONENT(UIText)
    static void RegisterType();

    // Looks the label's current text up again now.
    void Refresh();
    void message(const std::shared_ptr<s_message>& message) override;

    // The label on the same node, found when the component is created.
    engine::Ref<engine::Text> text;
    std::int32_t CNFontSize = 25;
    std::int32_t ENFontSize = 25;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};

} // namespace Frame
