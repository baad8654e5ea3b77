#pragma once
// The base of nodes and components: a name and a liveness token that references watch.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Set once Destroy has been asked for; the object still answers until the frame ends.
    bool DestroyRequested() const { return destroyRequested; }
    // Unique for the process, in creation order.
    std::uint64_t InstanceId() const { return instanceId; }

    // The liveness token: true while the object exists, false once it is gone.
    const std::shared_ptr<bool>& LifeToken() const { return life; }

protected:
    friend class World;
    bool destroyRequested = false;

private:
    std::shared_ptr<bool> life;
    std::uint64_t instanceId;
};

} // namespace engine
