#pragma once
// Eases, numbered as scripts pass them: 1 linear; 2..31 the in, out and in-out forms of sine, quad,
// cubic, quart, quint, expo, circ, elastic, back and bounce; 32..35 the flashes.
namespace tween {

enum class Ease {
    Unset = 0,  // the library's default ease
    Linear = 1,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    // Flash: a triangle wave of three half-flashes from 0 up, down and up again to 1. In-flash scales
    // the wave by t (the flashes grow), out-flash pulls it towards 1 by t (they fade out), in-out-flash
    // runs in-flash over the first half and out-flash over the second.
    Flash,
    InFlash,
    OutFlash,
    InOutFlash,
};

inline constexpr int kLastEase = static_cast<int>(Ease::InOutFlash);
// True for the numbers 0..35; 36 and above (and negatives) are not eases a script may ask for.
constexpr bool IsKnownEase(int number) { return number >= 0 && number <= kLastEase; }

namespace detail {
// The eases that call the maths library or take several pieces, and Unset.
float EvaluateOther(Ease ease, float t);
}  // namespace detail

// The eased progress for linear progress t in [0, 1]. Unset eases as the library default does.
// Elastic uses amplitude 1 and period 0.3 (0.45 in-out), back an overshoot of 1.70158.
// The power eases are worked out here, inline: a frame's pass eases once per running tween.
[[gnu::always_inline]] inline float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 + 4 * (t - 1) * (t - 1) * (t - 1);
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            float u = t - 1;
            return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return 1 + u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            float u = t - 1;
            return t < 0.5f ? 16 * t * t * t * t * t : 1 + 16 * u * u * u * u * u;
        }
        default: return detail::EvaluateOther(ease, t);
    }
}

}  // namespace tween
