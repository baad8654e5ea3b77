#pragma once
// Shows a notice while the last message of one type is news: a line that says the level could
// not be loaded stays on the start screen until a level loads. The text is the translation
// table's row for `Key`; the message's own text, when it carries one, goes to the log only.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "frame/Message.h"

namespace Frame {

class MessageNotice : public engine::Component, public IMessage {
public:
    ENGINE_COMPONENT(MessageNotice)
    static void RegisterType();

    // Put the component on a node that stays shown; `Target` is the notice it shows and hides.
    engine::Ref<engine::Node> Target;
    engine::Ref<engine::Text> Label;
    std::string Message;
    // The message that takes the notice away again.
    std::string Clear = "LevelLoaded";
    // The line shown, as a row of the translation table.
    std::string Key;

    void message(const std::shared_ptr<s_message>& message) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool registered = false;
};

} // namespace Frame
