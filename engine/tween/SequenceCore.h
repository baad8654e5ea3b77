#pragma once
// A sequence: tweens placed on one timeline (appended one after another, joined, inserted at a
// time) with pauses between them. It runs its children itself; they are not stepped alone.

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

class SequenceCore : public TweenCore {
public:
    SequenceCore();

    // Each returns false when the child cannot be placed (already running, already nested,
    // or this sequence has begun). A child's delay counts as part of its slot.
    bool Append(const std::shared_ptr<TweenCore>& child);
    bool Join(const std::shared_ptr<TweenCore>& child);
    bool Insert(double atTime, const std::shared_ptr<TweenCore>& child);
    bool AppendInterval(double seconds);

    void ForEachNested(const std::function<void(TweenCore&)>& visit) override;
    bool AcceptsNested() const override { return !Started(); }

protected:
    void Render(double localTime, bool atEnd) override;

private:
    struct Slot {
        double Start;
        std::shared_ptr<TweenCore> Tween;
    };
    bool Place(double start, const std::shared_ptr<TweenCore>& child);

    std::vector<Slot> slots; // by start time, then placing order
    double cursor = 0;       // where the next Append goes
    double lastStart = 0;    // where a Join goes
};

} // namespace engine
