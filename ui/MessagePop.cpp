/*
 * Drives the pop from `age`: a matching message sets it to 0, and Update scales the node until it
 * reaches Duration. A message during a pop starts it over.
 */
#include "ui/MessagePop.h"

#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "frame/MessageCenter.h"

namespace Frame {

void MessagePop::RegisterType() {
    engine::ComponentRegistry::Register<MessagePop>("MessagePop")
        .Field("Message", &MessagePop::Message)
        .Field("Scale", &MessagePop::Scale)
        .Field("Duration", &MessagePop::Duration);
}

void MessagePop::Awake() {
    // Taken once, and multiplied afresh each frame, so repeated pops cannot build up on one
    // another.
    rest = GetNode().LocalScale();
    if (MessageCenter* center = MessageCenter::Instance()) {
        center->add_handle(this);
        registered = true;
    }
}

void MessagePop::OnDestroy() {
    if (!registered) return;
    if (engine::World* world = engine::World::CurrentOrNull()) {
        if (auto* center = world->FindComponent<MessageCenter>()) center->remove_handle(this);
    }
}

void MessagePop::message(const std::shared_ptr<s_message>& message) {
    if (message && message->m_type == Message) age = 0;
}

void MessagePop::Update() {
    // Checked before `age` grows, so the frame that passes Duration still runs and writes the rest
    // scale.
    if (age >= Duration) return;
    age += engine::Time::DeltaTime();
    // Up and back down on half a sine: quick, and it ends exactly at rest.
    const float t = std::min(age / std::max(Duration, 1e-3f), 1.0f);
    const float grow = 1 + (Scale - 1) * std::sin(t * 3.14159265f);
    GetNode().SetLocalScale(rest * grow);
}

} // namespace Frame
