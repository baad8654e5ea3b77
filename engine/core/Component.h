#pragma once
// The unit of behaviour. The engine calls the lifecycle methods; see docs/architecture.md.

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Node;
class World;

class Component : public Object {
public:
    ~Component() override;

    Node& GetNode() const { return *node; }
    World& GetWorld() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    // Enabled and on a node that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Lower runs first: creation callbacks of one batch and per-frame updates follow it.
    virtual int ExecutionOrder() const { return 0; }
    // False for components that have neither Start nor Update (colliders, renderers, UI
    // rectangles): they stay out of the per-frame list, which then costs what updates cost.
    virtual bool WantsUpdate() const { return true; }

    // The name the content and the logs know this type by.
    virtual const char* TypeName() const = 0;

    // Routines run on this component; they stop when it is destroyed or its node deactivates.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class World;

    Node* node = nullptr;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable has run without a matching OnDisable
    bool awakeQueued = false;
    bool updateListed = false;  // in the world's update list, or waiting to enter it
};

// Declares TypeName for a component class.
#define ENGINE_COMPONENT(Type) \
    const char* TypeName() const override { return #Type; }

} // namespace engine
