#pragma once
// Pops its node (scales it up and back) whenever a message of one type is delivered: the
// boarded count jumps when a student climbs aboard. Changes nothing but the node's scale.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "frame/Message.h"

namespace Frame {

class MessagePop : public engine::Component, public IMessage {
public:
    ENGINE_COMPONENT(MessagePop)
    static void RegisterType();

    std::string Message;
    float Scale = 1.35f;
    float Duration = 0.3f;

    void message(const std::shared_ptr<s_message>& message) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Vec3 rest{1, 1, 1};
    // Seconds since the last pop began; at or past Duration the node rests.
    float age = 1e9f;
    bool registered = false;
};

} // namespace Frame
