/*
 * Works out the curves that the inline Evaluate in the header does not handle itself.
 * EvaluateOther first turns Unset into a real ease and goes back through Evaluate, then picks a
 * formula by case. The longer curves live in helpers that take plain progress, so the in and
 * in-out forms are built from them by mirroring and halving.
 */
#include "packages/tween/ease.h"

#include <cmath>
#include <numbers>

#include "packages/tween/tween_defaults.h"

namespace tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Four parabolas joined where they touch 1. As 7.5625 is 2.75 squared, the first arc reaches 1 at
// t = 1/2.75. Each later arc shifts t to its own lowest point and adds that height: the second
// dips to 0.75 at 1.5/2.75, and at its edges, 0.5/2.75 away, gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float InElastic(float t, float period) {
    // The ends are pinned because the decaying power never reaches zero: 2^-10 would leave about
    // 0.001 at t = 0.
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    // A quarter period of shift puts the sine at its peak when u = 0, so the curve meets 1 there.
    float s = period / 4;
    float u = t - 1;
    return -std::pow(2.0f, 10 * u) * std::sin((u - s) * (2 * kPi) / period);
}

float OutElastic(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

// Three half-flashes: up, down, up; ends at 1.
float FlashWave(float t) {
    // The whole part of x picks the half-flash and the fraction is the place within it: t = 0.4
    // gives x = 1.2, the falling half, and so 0.8.
    float x = t * 3;
    float frac = x - std::floor(x);
    int half = static_cast<int>(std::floor(x));
    if (half >= 3) return 1;
    return half % 2 == 0 ? frac : 1 - frac;
}

}  // namespace

float detail::EvaluateOther(Ease ease, float t) {
    if (ease == Ease::Unset) {
        // Falls back to OutQuad when the default is itself Unset; otherwise this call and Evaluate
        // would call each other without end.
        ease = TweenDefaults::defaultEaseType == Ease::Unset ? Ease::OutQuad : TweenDefaults::defaultEaseType;
        return Evaluate(ease, t);
    }
    switch (ease) {
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InExpo: return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo: return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0 || t >= 1) return t <= 0 ? 0 : 1;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 1 - 0.5f * std::pow(2.0f, -20 * t + 10);
        // The circular forms need t within [0, 1], as beyond 1 the root would be of a negative
        // number.
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc:
            return t < 0.5f ? 0.5f * (1 - std::sqrt(1 - 4 * t * t))
                            : 0.5f * (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1);
        case Ease::InElastic: return InElastic(t, 0.3f);
        case Ease::OutElastic: return OutElastic(t, 0.3f);
        case Ease::InOutElastic:
            return t < 0.5f ? 0.5f * InElastic(2 * t, 0.45f) : 0.5f + 0.5f * OutElastic(2 * t - 1, 0.45f);
        // Dips below 0 before rising: t = 0.5 gives about -0.088, so callers must accept progress
        // outside [0, 1].
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            float s = kBack * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * u * u * ((s + 1) * u - s);
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a whole bounce at double speed and half height; both give 0.5 at the
            // middle.
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
        case Ease::Flash: return FlashWave(t);
        case Ease::InFlash: return FlashWave(t) * t;
        case Ease::OutFlash: return 1 - (1 - FlashWave(t)) * (1 - t);
        case Ease::InOutFlash:
            return t < 0.5f ? 0.5f * FlashWave(2 * t) * (2 * t)
                            : 0.5f + 0.5f * (1 - (1 - FlashWave(2 * t - 1)) * (2 - 2 * t));
        default: break;
    }
    return t;  // a number outside the table eases linearly
}

}  // namespace tween
