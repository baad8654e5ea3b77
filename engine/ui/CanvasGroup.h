#pragma once
// Fades a UI subtree and switches its pointer input. Groups nest: alphas multiply and the
// switches are ANDed down the tree, up to a group that ignores its parents.

#include "engine/core/Component.h"

namespace engine {

class Node;

class CanvasGroup final : public Component {
public:
    ENGINE_COMPONENT(CanvasGroup)

    float Alpha = 1;
    // Whether the subtree's buttons take clicks.
    bool Interactable = true;
    // Whether the subtree's elements are hit by the pointer ray cast at all.
    bool BlocksRaycasts = true;
    bool IgnoreParentGroups = false;

    // Product of the alphas of the active, enabled groups on the node and above it.
    static float EffectiveAlpha(const Node& node);
    static bool AllowsRaycasts(const Node& node);
    static bool AllowsInteraction(const Node& node);

    static void RegisterType();
};

} // namespace engine
