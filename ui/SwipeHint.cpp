/*
 * Derives the finger's position and alpha from one clock. OnEnable resets it and updates at once,
 * so each showing begins with a new stroke, not where the last one stopped.
 */
#include "ui/SwipeHint.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Frame {

void SwipeHint::RegisterType() {
    engine::ComponentRegistry::Register<SwipeHint>("SwipeHint")
        .Field("Finger", &SwipeHint::Finger)
        .Field("From", &SwipeHint::From)
        .Field("To", &SwipeHint::To)
        .Field("Period", &SwipeHint::Period);
}

void SwipeHint::OnEnable() {
    clock = 0;
    Update();
}

void SwipeHint::Update() {
    engine::RectTransform* finger = Finger.Get();
    if (!finger) return;
    clock += engine::Time::DeltaTime();
    // The floor of 0.1 keeps the division below from meeting a zero period.
    const float period = std::max(Period, 0.1f);
    const float t = std::fmod(clock, period) / period;
    // 60% of the period slides (eased in and out), 25% fades at the end, 15% rests unseen.
    const float slide = std::clamp(t / 0.6f, 0.0f, 1.0f);
    // Smoothstep: a slide of 0.25 gives about 0.16, and 0.5 gives 0.5.
    const float eased = slide * slide * (3 - 2 * slide);
    finger->SetAnchoredPosition(From + (To - From) * eased);
    // At t = 0.725 alpha is 1 - 0.125 / 0.25 = 0.5.
    const float alpha = t < 0.6f ? 1.0f : std::clamp(1 - (t - 0.6f) / 0.25f, 0.0f, 1.0f);
    if (auto* image = finger->GetNode().GetComponent<engine::Image>()) {
        engine::Color c = image->GetColor();
        c.A = alpha;
        image->SetColor(c);
    }
}

} // namespace Frame
