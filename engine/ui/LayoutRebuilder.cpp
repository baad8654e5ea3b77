/*
 * Walks a node tree twice, settling sizes before anything is placed by them. Fit recurses into the
 * children first and then runs the node's own fitters; Place runs a node's groups and then
 * recurses.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/Node.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"

namespace engine {

namespace {

void Fit(Node& node, bool includeInactive) {
    // An inactive node ends the descent, so its whole subtree is skipped. The Enabled check below
    // applies even when inactive nodes are included.
    if (!includeInactive && !node.ActiveInHierarchy()) return;
    for (int i = 0; i < node.ChildCount(); ++i) Fit(*node.Child(i), includeInactive);
    ForEachUiComponent<ContentSizeFitter>(node, [](ContentSizeFitter* fitter) {
        if (fitter->Enabled()) fitter->SetLayout();
    });
}

void Place(Node& node, bool includeInactive) {
    if (!includeInactive && !node.ActiveInHierarchy()) return;
    ForEachUiComponent<VerticalLayoutGroup, HorizontalLayoutGroup>(node, [](LayoutGroup* group) {
        if (group->Enabled()) group->SetLayout();
    });
    for (int i = 0; i < node.ChildCount(); ++i) Place(*node.Child(i), includeInactive);
}

} // namespace

void LayoutRebuilder::Rebuild(Node& root, bool includeInactive) {
    Fit(root, includeInactive);
    Place(root, includeInactive);
}

void LayoutRebuilder::ForceRebuild(RectTransform& rect) { Rebuild(rect.GetNode(), true); }

} // namespace engine
