#pragma once
// The panel manager: each panel is made once through the object pool and kept by name; the
// open panels form a stack whose top takes input while the ones below are paused.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "frame/Singleton.h"
#include "frame/UIBase.h"
#include "frame/UIType.h"

namespace Frame {

class UIManager : public Singleton<UIManager> {
public:
    // Where new panels go: the boot object's UI parent ("uiParents" under the canvas). The
    // boot sets it; none puts panels at the scene's root.
    std::function<engine::Node*()> UiParentSource;

    // Opens a panel and returns it; none when it is already the top one.
    UIBase* OpenUI(const UIType& _type);
    // Pauses the top panel and pushes the descriptor; none is refused with one error line.
    void PushUI(const UIType* _ui);
    // Closes the top panel: resumes the one below, then exits this one.
    UIBase* CloseUI();
    // Pops the top descriptor and resumes the panel below, without exiting the popped one.
    std::optional<UIType> PopPanel();
    std::optional<UIType> CurrentUI() const;
    // The stored panel as T; none (silently) when it is another kind, none with one error
    // line when there is no live panel.
    template <class T>
    T* GetUI(const UIType& _type) const;
    // Forgets every panel and empties the stack; the panels' nodes are left as they are.
    void Clear();

    // Bottom to top.
    const std::vector<UIType>& PanelStack() const { return panelStack; }

private:
    UIBase* Stored(const std::string& name) const;

    std::unordered_map<std::string, engine::Ref<UIBase>> panels;
    std::vector<UIType> panelStack;
};

template <class T>
T* UIManager::GetUI(const UIType& _type) const {
    UIBase* panel = Stored(_type.Name);
    if (!panel) {
        engine::Log::Error("NoPanel");
        return nullptr;
    }
    return dynamic_cast<T*>(panel);
}

} // namespace Frame
