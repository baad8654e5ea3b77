/*
 * Plays toasts on pooled nodes. ShowPromptDialogBox takes a node from the pool, and DoAnim sets
 * its text and starts two tweens of equal length, a rise and a fade. The fade's completion
 * recycles the node and puts back what the tweens changed, since the same node may serve a later
 * toast.
 */
#include "ui/Prompt.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "frame/ObjectPool.h"
#include "ui/GameSystem.h"

namespace Frame {

void Prompt::RegisterType() {
    engine::ComponentRegistry::Register<Prompt>("Prompt")
        .Field("prompt", &Prompt::prompt)
        .Field("canvasGroup", &Prompt::canvasGroup)
        .Field("bg", &Prompt::bg)
        .Field("content", &Prompt::content)
        .Field("distance", &Prompt::distance)
        .Field("durtion", &Prompt::durtion);
}

void Prompt::OnEnable() {
    if (!bg || !content || durtion <= 0) engine::Log::Error("解析错误！请重试......");
}

float Prompt::MyEaseFun(float time, float duration, float, float) {
    const float d = duration / 1.5f;
    if (time < d) return 0;
    // With a duration of 1.5, d is 1: at 1 second the result is still 0, so the fade starts
    // without a jump, and at 1.25 it is 0.25 / 0.75, about 0.33.
    return (time - d) / (duration * 0.5f);
}

void Prompt::DoAnim(const std::string& _content) {
    engine::RectTransform* panel = prompt.Get();
    // Saved before the rise begins, for the completion callback to restore.
    if (panel) pos = panel->AnchoredPosition();
    if (engine::Text* label = content.Get()) label->SetText(_content);
    if (panel) {
        engine::Tween::MoveY(&panel->GetNode(), GetNode().Position().y + distance, durtion).SetEase(engine::Ease::Linear).SetAutoKill(true);
    }
    engine::CanvasGroup* group = canvasGroup.Get();
    if (!group) return;
    // The callbacks run after DoAnim has returned, so they hold Refs and check them on each call.
    const engine::Ref<engine::CanvasGroup> fading(group);
    const engine::Ref<Prompt> self(this);
    engine::Tween::To([fading] { return fading ? fading.Get()->Alpha : 0.0f; },
                      [fading](float alpha) {
                          if (engine::CanvasGroup* g = fading.Get()) g->Alpha = alpha;
                      },
                      0, durtion)
        .SetEase(engine::EaseFunction(&Prompt::MyEaseFun))
        .SetTarget(*group)
        .SetAutoKill(true)
        .OnComplete([self, fading] {
            Prompt* toast = self.Get();
            if (!toast) return;
            ObjectPool::Instance().Recycle(&toast->GetNode());
            if (engine::CanvasGroup* g = fading.Get()) g->Alpha = 1;
            if (engine::RectTransform* panel = toast->prompt.Get()) panel->SetAnchoredPosition(toast->pos);
        });
}

} // namespace Frame

namespace Ui {

void GameSystem::ShowPromptDialogBox(const std::string& _content) {
    using Frame::Prompt;
    engine::Node* toast = Frame::ObjectPool::Instance().Create(Prompt::Path, Prompt::Parent.Get());
    if (!toast) return;
    if (Prompt* prompt = toast->GetComponent<Prompt>()) prompt->DoAnim(_content);
}

} // namespace Ui
