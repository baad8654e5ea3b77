/*
 * Turns linear progress into eased progress with one formula per curve, keeping no state between
 * calls. The in-out curves switch formula at x = 0.5, where both halves meet at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float HalfPi = std::numbers::pi_v<float> / 2;
}

float EvaluateEase(Ease ease, float x, float s) {
    switch (ease) {
    case Ease::Linear: return x;
    case Ease::InQuad: return x * x;
    case Ease::OutQuad: return 1 - (1 - x) * (1 - x);
    case Ease::InOutQuad: return x < 0.5f ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x);
    case Ease::InCubic: return x * x * x;
    case Ease::OutCubic: {
        float u = 1 - x;
        return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
        if (x < 0.5f) return 4 * x * x * x;
        float u = 1 - x;
        return 1 - 4 * u * u * u;
    }
    // The end is pinned to 1 because HalfPi is rounded, so the cosine there is not exactly 0.
    case Ease::InSine: return x >= 1 ? 1 : 1 - std::cos(x * HalfPi);
    case Ease::OutSine: return x >= 1 ? 1 : std::sin(x * HalfPi);
    case Ease::InOutSine: return x >= 1 ? 1 : 0.5f * (1 - std::cos(2 * x * HalfPi));
    // Dips below 0 before rising: with s = 1.70158, x = 0.5 gives 0.25 * (1.35079 - 1.70158),
    // about -0.088.
    case Ease::InBack: return x * x * ((s + 1) * x - s);
    case Ease::OutBack: {
        float u = x - 1;
        return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
        float k = s * 1.525f;
        if (x < 0.5f) {
            float v = 2 * x;
            return 0.5f * v * v * ((k + 1) * v - k);
        }
        float v = 2 * x - 2;
        return 0.5f * (v * v * ((k + 1) * v + k) + 2);
    }
    }
    return x;
}

} // namespace engine
