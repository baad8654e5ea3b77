/*
 * Shows or hides `Target` according to the message types arriving from the center, which Awake
 * joins and OnDestroy leaves. Without a target, messages have no effect; without a label, the
 * notice still shows but its text is not filled in.
 */
#include "ui/MessageNotice.h"

#include "data/GameSystem.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "frame/MessageCenter.h"

namespace Frame {

void MessageNotice::RegisterType() {
    engine::ComponentRegistry::Register<MessageNotice>("MessageNotice")
        .Field("Target", &MessageNotice::Target)
        .Field("Label", &MessageNotice::Label)
        .Field("Message", &MessageNotice::Message)
        .Field("Clear", &MessageNotice::Clear)
        .Field("Key", &MessageNotice::Key);
}

void MessageNotice::Awake() {
    if (MessageCenter* center = MessageCenter::Instance()) {
        center->add_handle(this);
        registered = true;
    }
}

void MessageNotice::OnDestroy() {
    if (!registered) return;
    // Looks for a center that already exists, since Instance could create one during teardown.
    if (engine::World* world = engine::World::CurrentOrNull()) {
        if (auto* center = world->FindComponent<MessageCenter>()) center->remove_handle(this);
    }
}

void MessageNotice::message(const std::shared_ptr<s_message>& message) {
    if (!message) return;
    engine::Node* target = Target.Get();
    if (!target) return;
    // Tested before `Clear`, so if both name the same type the notice is shown, not hidden.
    if (message->m_type == Message) {
        if (engine::Text* label = Label.Get()) Data::Utils::GetText(Key, label, label->FontSize, label->FontSize);
        target->SetActive(true);
    } else if (message->m_type == Clear) {
        target->SetActive(false);
    }
}

} // namespace Frame
