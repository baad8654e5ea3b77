/*
 * Runs the clock of a single tween. Seek waits out the delay, calls Begin once, renders, and then
 * fires the update and completion callbacks; Kill can finish a tween through that same path. The
 * killed flag is tested again after Begin, Render and the update callback, since each may end the
 * tween.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>

namespace engine {

namespace {
// Fixed steps sum to a hair under the duration (ten steps of 0.1 are not exactly 1).
constexpr double TimeEpsilon = 1e-6;
} // namespace

void TweenCore::SetTarget(const Object* object) {
    target = object;
    targetLife = object ? object->LifeToken() : nullptr;
}

bool TweenCore::HasTarget(const Object& object) const { return target == &object && targetLife && *targetLife; }

bool TweenCore::Alive() const {
    // The life token is tested first because the raw target pointer must not be followed once the
    // object is gone.
    if (targetLife && (!*targetLife || target->DestroyRequested())) return false;
    return SubjectAlive();
}

void TweenCore::Seek(double time) {
    if (killed) return;
    if (!Alive()) {
        killed = true;
        return;
    }
    if (completed) return;
    // Time never runs backwards: seeking to an earlier moment renders the latest one again.
    elapsed = std::max(elapsed, time);
    if (elapsed + TimeEpsilon < Delay) return;
    if (!started) {
        started = true;
        Begin();
        if (killed) return;
    }
    double local = std::max(0.0, elapsed - Delay);
    bool atEnd = local + TimeEpsilon >= Duration;
    Render(atEnd ? Duration : local, atEnd);
    if (killed) return;
    if (UpdateCallback) {
        // The copy keeps the function alive while it runs, even if it replaces UpdateCallback.
        auto callback = UpdateCallback;
        (*callback)();
    }
    if (killed || !atEnd) return;
    completed = true;
    // Moved out first: the callback may set a new one, or drop the last owner of this tween.
    auto callback = std::move(CompleteCallback);
    CompleteCallback = nullptr;
    if (callback) callback();
}

void TweenCore::Kill(bool complete) {
    if (killed) return;
    // This must come before killed is set, as Seek does nothing on a killed tween.
    if (complete && !completed) Seek(std::max(elapsed, TotalDuration()));
    killed = true;
}

void TweenCore::Render(double localTime, bool atEnd) {
    (void)atEnd;
    Apply(EasedFraction(localTime));
}

float TweenCore::EasedFraction(double localTime) const {
    float t = static_cast<float>(localTime);
    if (CustomEase) return CustomEase(t, Duration, Overshoot, Period);
    // A zero duration counts as finished, which also avoids dividing by it.
    float x = Duration > 0 ? std::clamp(t / Duration, 0.0f, 1.0f) : 1.0f;
    return EvaluateEase(EaseType, x, Overshoot);
}

} // namespace engine
