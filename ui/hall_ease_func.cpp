#include "ui/hall_ease_func.h"

#include <cmath>

namespace hall {

float TALMOREX_Hall_EaseFunc::BackEaseOut(float t) {
    const float u = t - 1;
    return u * u * (2.70158f * u + 1.70158f) + 1;
}

float TALMOREX_Hall_EaseFunc::BackEaseIn(float t) { return t * t * (2.70158f * t - 1.70158f); }

float TALMOREX_Hall_EaseFunc::ElasticEaseOut(float t) {
    if (t == 0 || t == 1) return t;
    return std::pow(2.0f, -8.0f * t) * std::sin((t - 0.075f) * 3.1415927f * 2 / 0.3f) + 1;
}

float TALMOREX_Hall_EaseFunc::QuadEaseOut(float t) { return -(t - 2) * t; }

float TALMOREX_Hall_EaseFunc::QuadEaseIn(float t) { return t * t * t; }

float TALMOREX_Hall_EaseFunc::ExpoEaseOut(float t) {
    if (t == 1) return 1;
    return 1 - std::pow(2.0f, -10.0f * t);
}

}  // namespace hall
