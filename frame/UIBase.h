#pragma once
// The panel interface and the base of every panel component. The panel manager enters,
// pauses, resumes and exits panels; a paused panel's canvas group stops catching pointer
// input, and entering does not switch it back on (only a resume does).

#include <any>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/CommonEnums.h"
#include "frame/Event.h"

namespace Frame {

class IUIBase {
public:
    virtual ~IUIBase() = default;
    virtual void OnEnter() = 0;
    virtual void OnPause() = 0;
    virtual void OnResume() = 0;
    virtual void OnExit() = 0;
    virtual void UpdateInfo(DataType dataType, const std::vector<std::any>& args) = 0;
};

class UIBase : public engine::Component, public IUIBase {
public:
    ENGINE_COMPONENT(UIBase)
    static void RegisterType();

    using EnterCompleteHander = std::function<void()>;
    using ExitCompleteHander = std::function<void()>;

    // Set in the panel's content; may be none. A panel with one stays active on exit.
    engine::Ref<engine::Animator> animator;
    // Taken from the node on the first enter when the content left it unset.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    Event<> enterHander;
    Event<> exitHander;

    // Activates the node and draws it above its siblings.
    void OnEnter() override;
    void OnPause() final;
    void OnResume() final;
    // Deactivates the node unless the panel has an animator.
    void OnExit() override;
    // Hooks for derived panels; nothing calls them here.
    virtual void UpdateInfo(const std::vector<std::any>& args);
    virtual void AddListeners();
    virtual void RemoveListeners();
    void UpdateInfo(DataType dataType, const std::vector<std::any>& args) override;
};

} // namespace Frame
