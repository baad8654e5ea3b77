#pragma once
// Easing curves: how a tween's linear progress becomes the fraction applied to its value.

#include <functional>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,  // x³
    OutCubic, // 1 − (1 − x)³
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack, // the overshoot sets how far it pulls back
    OutBack,
    InOutBack,
};

// A hand-made curve: elapsed seconds and total duration in, eased fraction out. The fraction
// need not end at 1: whatever it returns at the end is what the tween ends on.
using EaseFunction = std::function<float(float elapsed, float duration, float overshootOrAmplitude, float period)>;

inline constexpr float DefaultOvershoot = 1.70158f;

// x in [0, 1]; every built-in curve gives exactly 0 at 0 and exactly 1 at 1.
float EvaluateEase(Ease ease, float x, float overshoot = DefaultOvershoot);

} // namespace engine
