#pragma once
// The game's grip on a tween: a weak handle with the builder settings. Once the tween is
// gone (completed and removed, or killed) every call is a no-op and the queries read false.
//
//   Tween::Move(camera, pose, 0.8f).SetEase(Ease::Linear).SetId("Game").OnComplete([] { ... });

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenCore;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenCore> tween) : core(std::move(tween)) {}

    TweenHandle& SetEase(Ease ease);
    // Back curves read the overshoot.
    TweenHandle& SetEase(Ease ease, float overshoot);
    TweenHandle& SetEase(EaseFunction ease);
    TweenHandle& SetId(std::string id);
    TweenHandle& SetTarget(const Object& target);
    TweenHandle& SetDelay(float seconds);
    // On by default: the tween is removed once it completes. Off, it stays (complete) until killed.
    TweenHandle& SetAutoKill(bool autoKill);
    // Replaces the callback; it runs once, after the tween has applied its end value.
    TweenHandle& OnComplete(std::function<void()> callback);
    // Runs after each step in which the tween applied a value (not during its delay).
    TweenHandle& OnUpdate(std::function<void()> callback);

    // Without `complete` no completion callback runs; with it the end value is applied first.
    void Kill(bool complete = false);

    // The tween exists and has not been killed.
    bool IsActive() const;
    bool IsComplete() const;
    // Seconds since the tween began, delay included; 0 once it is gone.
    float Elapsed() const;
    float Duration() const;
    std::string Id() const;

    std::shared_ptr<TweenCore> Lock() const { return core.lock(); }

private:
    std::weak_ptr<TweenCore> core;
};

// A handle on a sequence. Place children before the sequence starts (the frame after it was
// made); a child must not have started on its own. Children keep their own eases and callbacks.
class Sequence : public TweenHandle {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<TweenCore> sequence) : TweenHandle(std::move(sequence)) {}

    // After everything placed so far.
    Sequence& Append(const TweenHandle& tween);
    // A pause before the next Append.
    Sequence& AppendInterval(float seconds);
    // A callback at the current end of the sequence.
    Sequence& AppendCallback(std::function<void()> callback);
    // Alongside the last appended (or joined, or inserted) tween.
    Sequence& Join(const TweenHandle& tween);
    // At a time from the start of the sequence, whatever else is there.
    Sequence& Insert(float atTime, const TweenHandle& tween);
};

} // namespace engine
