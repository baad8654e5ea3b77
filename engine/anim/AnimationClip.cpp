/*
 * Samples keyframed tracks and settles a clip's order and length. Prepare has to run before
 * Sample, whose binary search relies on sorted keys.
 */
#include "engine/anim/AnimationClip.h"
#include "engine/core/StableSort.h"

#include <algorithm>

namespace engine {

const char* AnimatedPropertyName(AnimatedProperty property) {
    switch (property) {
    case AnimatedProperty::Position: return "position";
    case AnimatedProperty::Rotation: return "rotation";
    case AnimatedProperty::Scale: return "scale";
    case AnimatedProperty::Color: return "color";
    case AnimatedProperty::Active: return "active";
    }
    return "?";
}

Vec4 AnimationTrack::Sample(float time) const {
    if (Keys.empty()) return Vec4{0, 0, 0, 0};
    // Finds the first key later than the time, so of several keys at exactly that time the last
    // one wins, which allows a sudden jump.
    auto after = std::upper_bound(Keys.begin(), Keys.end(), time,
                                  [](float t, const AnimationKey& k) { return t < k.Time; });
    if (after == Keys.begin()) return Keys.front().Value;
    if (after == Keys.end()) return Keys.back().Value;
    const AnimationKey& a = *(after - 1);
    if (Mode == Interpolation::Step || Property == AnimatedProperty::Active) return a.Value;
    const AnimationKey& b = *after;
    float span = b.Time - a.Time;
    // With keys at 0 and 2 valued 0 and 10, time 0.5 gives f = 0.25 and the value 2.5.
    float f = span > 0 ? (time - a.Time) / span : 1.0f;
    return a.Value + (b.Value - a.Value) * f;
}

void AnimationClip::Prepare() {
    float last = 0;
    for (AnimationTrack& track : Tracks) {
        StableSort(track.Keys, [](const AnimationKey& a, const AnimationKey& b) { return a.Time < b.Time; });
        if (!track.Keys.empty()) last = std::max(last, track.Keys.back().Time);
    }
    StableSort(Events, [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });
    if (!Events.empty()) last = std::max(last, Events.back().Time);
    // A length already set stays, even if keys lie beyond it.
    if (Length <= 0) Length = last;
}

} // namespace engine
