#include "data/UIText.h"

#include "data/Localisation.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "frame/MessageCenter.h"
#include "data/GameSystem.h"

namespace Frame {

void UIText::RegisterType() {
    engine::ComponentRegistry::Register<UIText>("UIText")
        .Field("CNFontSize", &UIText::CNFontSize)
        .Field("ENFontSize", &UIText::ENFontSize);
}

void UIText::Awake() {
    // Registered for its whole life, so a disabled label follows a language change too.
    if (MessageCenter* center = MessageCenter::Instance()) center->add_handle(this);
    text = GetNode().GetComponent<engine::Text>();
}

void UIText::OnEnable() { Refresh(); }

void UIText::OnDestroy() {
    // Only a center that still exists: asking Instance here could make a new one.
    if (engine::World* world = engine::World::CurrentOrNull()) {
        if (MessageCenter* center = world->FindComponent<MessageCenter>()) center->remove_handle(this);
    }
}

void UIText::Refresh() {
    if (engine::Text* label = text.Get()) Data::Utils::GetText(label->GetText(), label, CNFontSize, ENFontSize);
}

void UIText::message(const std::shared_ptr<s_message>& message) {
    if (message && message->m_type == MessageLanguage) Refresh();
}

} // namespace Frame
