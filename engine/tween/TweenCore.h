#pragma once
// What every tween shares: timing, ease, id, target and callbacks. The kinds of tween (moves,
// rotations, paths, floats, sequences) derive from it and say how a fraction becomes a value.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenCore {
public:
    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings, written through TweenHandle.
    std::string Id;
    float Delay = 0;
    float Duration = 0;
    Ease EaseType = Ease::OutQuad;
    EaseFunction CustomEase; // wins over EaseType when set
    float Overshoot = DefaultOvershoot;
    float Period = 0;
    bool AutoKill = true;
    std::function<void()> CompleteCallback;
    // Shared, so a callback that replaces itself does not destroy the function it runs in.
    std::shared_ptr<const std::function<void()>> UpdateCallback;

    // The object the tween belongs to, for KillTarget and liveness: held as its liveness token.
    void SetTarget(const Object* object);
    bool HasTarget(const Object& object) const;

    bool Started() const { return started; }
    bool Completed() const { return completed; }
    bool Killed() const { return killed; }
    // Killed, or complete and due for removal.
    bool Finished() const { return killed || (completed && AutoKill); }
    // Seconds since the tween began, its delay included.
    double Elapsed() const { return elapsed; }
    double TotalDuration() const { return static_cast<double>(Delay) + Duration; }

    // Moves the clock forward to `time` (delay included), applying the value and running the
    // callbacks. A tween whose target or subject is gone is dropped here, before anything runs.
    void Seek(double time);
    void Advance(double deltaTime) { Seek(elapsed + deltaTime); }
    // With `complete`, first jumps to the end (value and callbacks); then the tween is dead.
    void Kill(bool complete);

    // The tweens nested inside this one (sequences), for the kill rules.
    virtual void ForEachNested(const std::function<void(TweenCore&)>& visit) { (void)visit; }
    // Whether another tween may still be nested in this one.
    virtual bool AcceptsNested() const { return false; }

    // Bookkeeping of the tween system.
    std::uint64_t CreatedFrame = 0;
    bool Nested = false;

protected:
    // The thing the tween writes to (a node) still exists.
    virtual bool SubjectAlive() const { return true; }
    // Reads the start value, when the delay is over.
    virtual void Begin() {}
    // Writes the value for an eased fraction (0 at the start, usually 1 at the end).
    virtual void Apply(float fraction) { (void)fraction; }
    // Sets the state at `localTime` seconds after the delay; a plain tween eases and applies.
    virtual void Render(double localTime, bool atEnd);

    float EasedFraction(double localTime) const;

private:
    bool Alive() const;

    const Object* target = nullptr;
    std::shared_ptr<bool> targetLife;
    double elapsed = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
};

} // namespace engine
