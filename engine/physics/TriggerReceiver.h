#pragma once
// Components that react to trigger overlaps inherit this next to Component; the physics world
// finds them on the node of each collider of a pair.

namespace engine {

class Collider;

class TriggerReceiver {
public:
    virtual ~TriggerReceiver() = default;
    // `other` began to overlap a collider on this component's node.
    virtual void OnTriggerEnter(Collider& other) = 0;
    // The pair stopped overlapping because one of them moved or changed shape. A collider that
    // is disabled, deactivated or destroyed leaves its pairs without this call.
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

} // namespace engine
