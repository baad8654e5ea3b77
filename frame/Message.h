#pragma once
// A message of the message center and the receiver interface. Messages are shared: the
// poster makes one, the center holds it until delivery and every receiver of that delivery
// gets the same object.

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace Frame {

class s_message {
public:
    int m_site = 0;
    float m_float = 0;
    bool m_bool = false;
    std::string m_type;
    // Delivery delay in seconds of game time.
    float time = 0;
    engine::Ref<engine::Node> trans;
    engine::Vec3 m_pos{0, 0, 0};
    engine::Vec2 m_vector2{0, 0};
    // Never followed by the center.
    std::shared_ptr<s_message> m_next;
    std::vector<std::any> m_floats;
    std::vector<std::any> m_ints;
    std::vector<std::string> m_string;
    std::vector<std::any> m_object;
    std::vector<std::any> m_long;
    std::vector<bool> m_bools;
    std::optional<std::vector<bool>> bools;
};

// A receiver. Its liveness is tracked by the interface itself, so the center drops an entry
// whose receiver was destroyed without unregistering.
class IMessage {
public:
    virtual ~IMessage() { *alive = false; }
    virtual void message(const std::shared_ptr<s_message>& message) = 0;

    const std::shared_ptr<bool>& MessageLife() const { return alive; }

protected:
    IMessage() = default;
    IMessage(const IMessage&) : alive(std::make_shared<bool>(true)) {}
    IMessage& operator=(const IMessage&) { return *this; }

private:
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Frame
