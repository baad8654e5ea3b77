#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/Node.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void Fit(Node& node, bool includeInactive) {
    if (!includeInactive && !node.ActiveInHierarchy()) return;
    for (Node* child : node.Children()) Fit(*child, includeInactive);
    for (ContentSizeFitter* fitter : node.GetComponents<ContentSizeFitter>()) {
        if (fitter->Enabled()) fitter->SetLayout();
    }
}

void Place(Node& node, bool includeInactive) {
    if (!includeInactive && !node.ActiveInHierarchy()) return;
    for (LayoutGroup* group : node.GetComponents<LayoutGroup>()) {
        if (group->Enabled()) group->SetLayout();
    }
    for (Node* child : node.Children()) Place(*child, includeInactive);
}

} // namespace

void LayoutRebuilder::Rebuild(Node& root, bool includeInactive) {
    Fit(root, includeInactive);
    Place(root, includeInactive);
}

void LayoutRebuilder::ForceRebuild(RectTransform& rect) { Rebuild(rect.GetNode(), true); }

} // namespace engine
