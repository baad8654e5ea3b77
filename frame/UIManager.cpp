/*
 * Opens and closes panels by moving descriptors on a stack and looking up the live panel by name.
 * Opening reuses the stored panel or makes one through the pool, enters it, then pauses the
 * previous top; closing pops the descriptor, resumes the new top and exits the old one. The stack
 * holds descriptors, not panels, so a destroyed panel can still have its entry there.
 */
#include "frame/UIManager.h"

#include "frame/ObjectPool.h"

namespace Frame {

UIBase* UIManager::Stored(const std::string& name) const {
    auto it = panels.find(name);
    return it == panels.end() ? nullptr : it->second.Get();
}

UIBase* UIManager::OpenUI(const UIType& _type) {
    if (!panelStack.empty() && panelStack.back().Name == _type.Name) {
        engine::Log::Info("UI已经打开:" + _type.Name);
        return nullptr;
    }
    UIBase* panel = Stored(_type.Name);
    if (!panel) {
        engine::Node* parent = UiParentSource ? UiParentSource() : nullptr;
        engine::Node* node = ObjectPool::Instance().Create(_type.Path, parent);
        // The pool has already said why when it made nothing.
        if (!node) return nullptr;
        panel = node->GetComponent<UIBase>();
        if (!panel) {
            engine::Log::Error("未找到UI:" + _type.Name);
            return nullptr;
        }
        // Also replaces an entry whose panel has been destroyed, which Stored reports as none.
        panels[_type.Name] = panel;
    }
    panel->OnEnter();
    PushUI(&_type);
    return panel;
}

void UIManager::PushUI(const UIType* _ui) {
    if (!_ui) {
        engine::Log::Error("UI为空！");
        return;
    }
    if (!panelStack.empty()) {
        if (UIBase* below = Stored(panelStack.back().Name)) below->OnPause();
    }
    panelStack.push_back(*_ui);
}

std::optional<UIType> UIManager::PopPanel() {
    if (panelStack.empty()) {
        engine::Log::Info("未发现UI");
        return std::nullopt;
    }
    // Copied before the pop destroys the stored one.
    UIType popped = panelStack.back();
    panelStack.pop_back();
    if (!panelStack.empty()) {
        if (UIBase* below = Stored(panelStack.back().Name)) below->OnResume();
    }
    return popped;
}

UIBase* UIManager::CloseUI() {
    std::optional<UIType> popped = PopPanel();
    if (!popped) return nullptr;
    UIBase* panel = Stored(popped->Name);
    // The descriptor is already off the stack here, and the panel below already resumed.
    if (!panel) {
        engine::Log::Error("未找到UI:" + popped->Name);
        return nullptr;
    }
    panel->OnExit();
    return panel;
}

std::optional<UIType> UIManager::CurrentUI() const {
    if (panelStack.empty()) return std::nullopt;
    return panelStack.back();
}

void UIManager::Clear() {
    panels.clear();
    panelStack.clear();
}

} // namespace Frame
