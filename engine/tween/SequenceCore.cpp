/*
 * Keeps child tweens sorted by start time and drives them by seeking each to the sequence's local
 * time less its own start. Append, Join and Insert go through Place, which refuses or claims the
 * child and stretches Duration, and then move the cursor on. A child's length is read while
 * placing, so changing it later does not shift what was placed after it.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine {

SequenceCore::SequenceCore() { EaseType = Ease::Linear; }

bool SequenceCore::Place(double start, const std::shared_ptr<TweenCore>& child) {
    if (!child || child.get() == this || !AcceptsNested() || child->Nested || child->Started() || child->Elapsed() > 0 ||
        child->Killed())
        return false;
    child->Nested = true;
    auto at = std::upper_bound(slots.begin(), slots.end(), start, [](double s, const Slot& slot) { return s < slot.Start; });
    slots.insert(at, Slot{start, child});
    lastStart = start;
    Duration = std::max(Duration, static_cast<float>(start + child->TotalDuration()));
    return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& child) {
    if (!Place(cursor, child)) return false;
    cursor += child->TotalDuration();
    return true;
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& child) {
    double start = lastStart;
    if (!Place(start, child)) return false;
    // The cursor only moves forward: after appends of 1 and 2 seconds it is 3, and joining a 0.5
    // second child at start 1 leaves it there.
    cursor = std::max(cursor, start + child->TotalDuration());
    return true;
}

bool SequenceCore::Insert(double atTime, const std::shared_ptr<TweenCore>& child) {
    if (!Place(std::max(0.0, atTime), child)) return false;
    cursor = std::max(cursor, std::max(0.0, atTime) + child->TotalDuration());
    return true;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!AcceptsNested()) return false;
    // lastStart is untouched, so a Join after a pause still starts with the last placed child.
    cursor += std::max(0.0, seconds);
    Duration = std::max(Duration, static_cast<float>(cursor));
    return true;
}

void SequenceCore::ForEachNested(const std::function<void(TweenCore&)>& visit) {
    for (const Slot& slot : slots) {
        visit(*slot.Tween);
        slot.Tween->ForEachNested(visit);
    }
}

void SequenceCore::Render(double localTime, bool atEnd) {
    // In start order, so a frame that spans two children finishes the first before the
    // second reads its start value.
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        // Slots are sorted, so the remaining ones start no earlier than this one.
        if (!atEnd && slot.Start > localTime + 1e-6) break;
        slot.Tween->Seek(atEnd ? slot.Tween->TotalDuration() : localTime - slot.Start);
        // Seeking a child can run callbacks that kill this sequence, so the rest must not be
        // driven.
        if (Killed()) return;
    }
}

} // namespace engine
