#pragma once
// One student on the way from the roadside into the bus.

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

struct PickStudent {
    // The student's group node (the parent of the model): the node that moves.
    engine::Ref<engine::Node> student;
    // Seconds left of the rising phase of the approach; the pickup sets 0.5.
    float uptime = 0.8f;
    // The animation controller on the student's model.
    engine::Ref<engine::Animator> animator;
};
