#include "frame/MessageCenter.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/World.h"

namespace Frame {

void MessageCenter::RegisterType() { engine::ComponentRegistry::Register<MessageCenter>("MessageCenter"); }

void MessageCenter::add_message(std::shared_ptr<s_message> message) {
    if (!message) return;
    m_temp_messages.push_back(std::move(message));
}

void MessageCenter::add_handle(IMessage* message) {
    if (!message) return;
    for (const Handle& h : m_handles) {
        if (h.Receiver == message && *h.Life) return;
    }
    m_handles.push_back({message, message->MessageLife()});
}

void MessageCenter::remove_handle(IMessage* message) {
    if (!message) return;
    std::erase_if(m_handles, [message](const Handle& h) { return h.Receiver == message; });
}

int MessageCenter::get_message_num(std::string_view type) const {
    auto counted = [type](const std::shared_ptr<s_message>& m) { return m && m->m_type == type; };
    if (!delivering) return static_cast<int>(std::count_if(m_messages.begin(), m_messages.end(), counted));
    auto kept = m_messages.begin() + static_cast<std::ptrdiff_t>(keptEnd);
    auto walked = m_messages.begin() + static_cast<std::ptrdiff_t>(walkIndex);
    return static_cast<int>(std::count_if(m_messages.begin(), kept, counted) + std::count_if(walked, m_messages.end(), counted));
}

void MessageCenter::handle_message() {
    // A receiver stepping the center from inside a delivery would walk a half-compacted list.
    if (delivering) return;
    m_messages.reserve(m_messages.size() + m_temp_messages.size());
    for (auto& m : m_temp_messages) m_messages.push_back(std::move(m));
    m_temp_messages.clear();
    message();
}

void MessageCenter::message() {
    if (delivering) return;
    delivering = true;
    keptEnd = 0;
    walkIndex = 0;
    // The frame's scaled delta of the center's own world.
    const float delta = GetWorld().GetClock().DeltaTime;
    // m_messages only grows through handle_message, which waits for the pass to end, so its
    // length is fixed while we walk it.
    while (walkIndex < m_messages.size()) {
        std::shared_ptr<s_message> entry = std::move(m_messages[walkIndex]);
        ++walkIndex;
        // "Not at or below 0" also keeps a time that is not a number waiting.
        if (!(entry->time <= 0)) {
            entry->time -= delta;
            m_messages[keptEnd++] = std::move(entry);
            continue;
        }
        if (DeliveryObserver) DeliveryObserver(*entry);
        for (size_t i = 0; i < m_handles.size();) {
            if (!*m_handles[i].Life) {
                m_handles.erase(m_handles.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            IMessage* receiver = m_handles[i].Receiver;
            receiver->message(entry);
            ++i;
        }
    }
    m_messages.resize(keptEnd);
    delivering = false;
}

} // namespace Frame
