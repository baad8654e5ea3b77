#pragma once
// The deferred broadcast bus. Posting appends to a pending list; once per frame the center
// accepts what was posted and hands each due message to every receiver, in registration
// order. Messages posted during a delivery wait for the next step; a message with `time`
// above 0 counts its time down first and goes out one step after it reaches 0.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frame/Message.h"
#include "frame/SingletonMono.h"

namespace Frame {

class MessageCenter : public SingletonMono<MessageCenter> {
public:
    ENGINE_COMPONENT(MessageCenter)
    static constexpr const char* FullTypeName = "Frame.MessageCenter";
    static void RegisterType();

    // Posts; none is ignored. Never delivers at once.
    void add_message(std::shared_ptr<s_message> message);
    // Registers a receiver once (by identity); none and duplicates are ignored.
    void add_handle(IMessage* message);
    void remove_handle(IMessage* message);
    // Accepted messages of this type still held (pending ones are not counted).
    int get_message_num(std::string_view type) const;

    // Sees each message as it goes out, before its receivers do (the headless event log).
    static inline std::function<void(const s_message&)> DeliveryObserver;

    // The per-frame step: accept, then deliver.
    void handle_message();
    // The delivery pass over the accepted messages.
    void message();

protected:
    void Update() override { handle_message(); }

private:
    struct Handle {
        IMessage* Receiver;
        std::shared_ptr<bool> Life;
    };

    std::vector<std::shared_ptr<s_message>> m_messages;
    std::vector<Handle> m_handles;
    std::vector<std::shared_ptr<s_message>> m_temp_messages;

    // While a pass runs, m_messages is [kept | being walked]: entries before `keptEnd` stay,
    // entries from `walkIndex` on are not yet looked at. Delivered ones are compacted away so
    // the pass stays linear in the number of messages.
    bool delivering = false;
    size_t keptEnd = 0;
    size_t walkIndex = 0;
};

} // namespace Frame
