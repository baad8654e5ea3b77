/*
 * Forwards settings and queries to a tween core that the handle holds weakly. Each call locks the
 * core into a local shared_ptr, which keeps it in existence until the call returns; when the lock
 * fails, setters do nothing and queries give false, zero or an empty string. Sequence calls also
 * downcast the locked core and leave it to SequenceCore to accept or refuse a child. A refusal is
 * logged and the chain goes on.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto t = core.lock()) {
        t->EaseType = ease;
        // A custom curve wins over EaseType while it is set, so it has to go or the named ease
        // would have no effect.
        t->CustomEase = nullptr;
    }
    return *this;
}

// The form without an overshoot leaves the stored one alone, so a value given here outlasts a
// later SetEase(ease).
TweenHandle& TweenHandle::SetEase(Ease ease, float overshoot) {
    if (auto t = core.lock()) {
        t->EaseType = ease;
        t->CustomEase = nullptr;
        t->Overshoot = overshoot;
    }
    return *this;
}

TweenHandle& TweenHandle::SetEase(EaseFunction ease) {
    if (auto t = core.lock()) t->CustomEase = std::move(ease);
    return *this;
}

TweenHandle& TweenHandle::SetId(std::string id) {
    if (auto t = core.lock()) t->Id = std::move(id);
    return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object& target) {
    if (auto t = core.lock()) t->SetTarget(&target);
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto t = core.lock()) {
        if (t->Nested) {
            Log::Warning("Tween delay not changed: the tween is already placed in a sequence");
        } else {
            // A negative delay counts as none: -0.5 is stored as 0.
            t->Delay = seconds < 0 ? 0 : seconds;
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
    if (auto t = core.lock()) t->AutoKill = autoKill;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto t = core.lock()) t->CompleteCallback = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (auto t = core.lock()) {
        // An empty callback becomes a null pointer, so testing the pointer is enough to know
        // whether there is something to run.
        t->UpdateCallback = callback ? std::make_shared<const std::function<void()>>(std::move(callback)) : nullptr;
    }
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto t = core.lock()) t->Kill(complete);
}

bool TweenHandle::IsActive() const {
    auto t = core.lock();
    // Tests the killed flag alone, so a tween that completed with AutoKill off still reads as
    // active.
    return t && !t->Killed();
}

bool TweenHandle::IsComplete() const {
    auto t = core.lock();
    return t && t->Completed();
}

float TweenHandle::Elapsed() const {
    auto t = core.lock();
    return t ? static_cast<float>(t->Elapsed()) : 0.0f;
}

float TweenHandle::Duration() const {
    auto t = core.lock();
    // Leaves the delay out, unlike Elapsed: with a delay of 1 and a duration of 2, Elapsed reads 2
    // when half the duration has passed.
    return t ? t->Duration : 0.0f;
}

std::string TweenHandle::Id() const {
    auto t = core.lock();
    return t ? t->Id : std::string();
}

// ---- sequences ----------------------------------------------------------------------------

namespace {
// The result is borrowed from `t`, so callers hold their locked pointer for as long as they use
// it. Null for an expired handle or a core that is no sequence.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& t) { return dynamic_cast<SequenceCore*>(t.get()); }

void ReportRefused(const char* what) {
    Log::Error(std::string("Sequence.") + what +
               ": the tween is gone, already running or placed, or the sequence has begun");
}
} // namespace

Sequence& Sequence::Append(const TweenHandle& tween) {
    auto self = Lock();
    SequenceCore* s = AsSequence(self);
    // If the sequence itself is gone, `s` is null and the call passes in silence; only a refusal
    // by a live sequence is logged. An expired `tween` is handed on as null.
    if (s && !s->Append(tween.Lock())) ReportRefused("Append");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    auto self = Lock();
    SequenceCore* s = AsSequence(self);
    if (s && !s->AppendInterval(seconds)) ReportRefused("AppendInterval");
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto self = Lock();
    SequenceCore* s = AsSequence(self);
    if (!s) return *this;
    // A tween of no length whose completion is the callback.
    auto call = std::make_shared<TweenCore>();
    // Delay and Duration keep their default of 0. The core goes straight to the sequence and not
    // through TweenSystem::Add, so the system never steps it on its own.
    call->CompleteCallback = std::move(callback);
    if (!s->Append(call)) ReportRefused("AppendCallback");
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    auto self = Lock();
    SequenceCore* s = AsSequence(self);
    if (s && !s->Join(tween.Lock())) ReportRefused("Join");
    return *this;
}

Sequence& Sequence::Insert(float atTime, const TweenHandle& tween) {
    auto self = Lock();
    SequenceCore* s = AsSequence(self);
    if (s && !s->Insert(atTime, tween.Lock())) ReportRefused("Insert");
    return *this;
}

} // namespace engine
