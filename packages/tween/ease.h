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

// The eased progress for linear progress t in [0, 1]. Unset eases as the library default does.
// Elastic uses amplitude 1 and period 0.3 (0.45 in-out), back an overshoot of 1.70158.
float Evaluate(Ease ease, float t);

}  // namespace tween
