#pragma once
// The demo scene's one behaviour: moves a node at a steady velocity, says where it is now and
// then, and quits the run after a while. It shows a host working before the game exists.

#include "engine/content/ContentEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class DemoMover : public Component {
public:
    ENGINE_COMPONENT(DemoMover)

    Vec3 Velocity{0, 0, 1};  // units a second
    float LogEvery = 1;      // seconds of game time between position lines
    float QuitAfter = 0;     // seconds; 0 runs until the host stops
    Ref<Node> Target;        // none moves the node itself

    // Bound to the swipe detector by content: a swipe turns the velocity.
    void OnSwipe(const std::string& id);

    static void RegisterType();

protected:
    void Start() override;
    void Update() override;

private:
    Node& Moved() const;
    double nextLog = 0;
};

} // namespace engine
