/*
 * Works out the fade and pointer switches that apply to a node by climbing from it towards the
 * root on every call, with nothing cached. One shared walk picks the groups that count, and the
 * three queries differ only in how they fold those groups into a result.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/ui/UiComponents.h"

namespace engine {

namespace {

// Visits the groups that count for a node, nearest first, until one ignores its parents.
template <class F>
void ForEachGroup(const Node& node, F&& visit) {
    for (const Node* n = &node; n; n = n->Parent()) {
        bool stop = false;
        ForEachUiComponent<CanvasGroup>(*n, [&](CanvasGroup* group) {
            // A disabled group returns before the flag below is read, so it neither contributes
            // nor ends the walk.
            if (!group->IsActiveAndEnabled()) return;
            visit(*group);
            // The group that ignores its parents has already been visited, and so are others on
            // its node; only the nodes above are cut off.
            stop = stop || group->IgnoreParentGroups;
        });
        if (stop) return;
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const Node& node) {
    float alpha = 1;
    // Nested groups at 0.5 and 0.4 give 0.2; a node with no groups keeps 1.
    ForEachGroup(node, [&](const CanvasGroup& g) { alpha *= std::clamp(g.Alpha, 0.0f, 1.0f); });
    return alpha;
}

bool CanvasGroup::AllowsRaycasts(const Node& node) {
    bool allows = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { allows = allows && g.BlocksRaycasts; });
    return allows;
}

bool CanvasGroup::AllowsInteraction(const Node& node) {
    bool allows = true;
    ForEachGroup(node, [&](const CanvasGroup& g) { allows = allows && g.Interactable; });
    return allows;
}

void CanvasGroup::RegisterType() {
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::Alpha)
        .Field("interactable", &CanvasGroup::Interactable)
        .Field("blocksRaycasts", &CanvasGroup::BlocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::IgnoreParentGroups);
}

} // namespace engine
