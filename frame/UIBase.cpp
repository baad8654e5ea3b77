/*
 * Shows, blocks, unblocks and hides a panel through its node's active flag and its canvas group's
 * raycast flag.
 */
#include "frame/UIBase.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"

namespace Frame {

void UIBase::RegisterType() {
    engine::ComponentRegistry::Register<UIBase>("UIBase")
        .Field("animator", &UIBase::animator)
        .Field("canvasGroup", &UIBase::canvasGroup);
}

void UIBase::OnEnter() {
    GetNode().SetActive(true);
    GetNode().SetAsLastSibling();
    // Looked up again on a later enter while still empty; without a group, pausing and resuming do
    // nothing.
    if (!canvasGroup) canvasGroup = GetNode().GetComponent<engine::CanvasGroup>();
}

void UIBase::OnPause() {
    if (canvasGroup) canvasGroup->BlocksRaycasts = false;
}

void UIBase::OnResume() {
    if (canvasGroup) canvasGroup->BlocksRaycasts = true;
}

void UIBase::OnExit() {
    if (!animator) GetNode().SetActive(false);
}

void UIBase::UpdateInfo(const std::vector<std::any>&) {}
void UIBase::AddListeners() {}
void UIBase::RemoveListeners() {}
void UIBase::UpdateInfo(DataType, const std::vector<std::any>&) {}

} // namespace Frame
