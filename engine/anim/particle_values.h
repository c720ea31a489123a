#pragma once
// The values particle modules are set with: a number or a colour that is constant, random
// between two constants, a curve (or gradient) over a normalised time, or random between two
// curves. Each particle draws its own random fraction once, so a "random between" value stays
// the same for that particle over its life.
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/color_gradient.h"
#include "engine/core/math.h"

namespace engine {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };
enum class ParticleSystemGradientMode { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3 };

struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constantMin = 0;
    float constantMax = 0;  // the constant in Constant mode
    float curveMultiplier = 1;
    AnimationCurve curveMin;
    AnimationCurve curve;  // the curve in Curve mode, the upper one in TwoCurves

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMax(constant) {}  // NOLINT: a number is a constant curve
    MinMaxCurve(float min, float max)
        : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    MinMaxCurve(float multiplier, AnimationCurve c)
        : mode(ParticleSystemCurveMode::Curve), curveMultiplier(multiplier), curve(std::move(c)) {}
    MinMaxCurve(float multiplier, AnimationCurve min, AnimationCurve max)
        : mode(ParticleSystemCurveMode::TwoCurves),
          curveMultiplier(multiplier),
          curveMin(std::move(min)),
          curve(std::move(max)) {}

    float constant() const { return constantMax; }
    // `time` in 0..1 of the span the curve covers; `lerp` the particle's random fraction.
    float Evaluate(float time, float lerp = 0) const {
        switch (mode) {
            case ParticleSystemCurveMode::Constant: return constantMax;
            case ParticleSystemCurveMode::TwoConstants: return Mathf::LerpUnclamped(constantMin, constantMax, lerp);
            case ParticleSystemCurveMode::Curve: return curve.Evaluate(time) * curveMultiplier;
            case ParticleSystemCurveMode::TwoCurves:
                return Mathf::LerpUnclamped(curveMin.Evaluate(time), curve.Evaluate(time), lerp) * curveMultiplier;
        }
        return constantMax;
    }
};

struct MinMaxGradient {
    ParticleSystemGradientMode mode = ParticleSystemGradientMode::Color;
    Color colorMin = Color::white();
    Color colorMax = Color::white();  // the colour in Color mode
    Gradient gradientMin;
    Gradient gradientMax;  // the gradient in Gradient mode

    MinMaxGradient() = default;
    MinMaxGradient(const Color& c) : colorMax(c) {}  // NOLINT: a colour is a constant gradient
    MinMaxGradient(const Color& min, const Color& max)
        : mode(ParticleSystemGradientMode::TwoColors), colorMin(min), colorMax(max) {}
    MinMaxGradient(Gradient g) : mode(ParticleSystemGradientMode::Gradient), gradientMax(std::move(g)) {}  // NOLINT
    MinMaxGradient(Gradient min, Gradient max)
        : mode(ParticleSystemGradientMode::TwoGradients), gradientMin(std::move(min)), gradientMax(std::move(max)) {}

    const Color& color() const { return colorMax; }
    Color Evaluate(float time, float lerp = 0) const {
        switch (mode) {
            case ParticleSystemGradientMode::Color: return colorMax;
            case ParticleSystemGradientMode::TwoColors: return Mix(colorMin, colorMax, lerp);
            case ParticleSystemGradientMode::Gradient: return gradientMax.Evaluate(time);
            case ParticleSystemGradientMode::TwoGradients:
                return Mix(gradientMin.Evaluate(time), gradientMax.Evaluate(time), lerp);
        }
        return colorMax;
    }

private:
    static Color Mix(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

}  // namespace engine
