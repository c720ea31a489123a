#pragma once
// The hall's own easing set for its coin effects, in single precision. It keeps its quirks:
// "QuadEaseIn" is cubic and the elastic ease decays with 2^(-8t).
namespace hall {

class TALMOREX_Hall_EaseFunc {
public:
    static float BackEaseOut(float time);
    static float BackEaseIn(float time);
    static float ElasticEaseOut(float time);
    static float QuadEaseOut(float time);
    static float QuadEaseIn(float time);
    static float ExpoEaseOut(float time);
    // Not clamped.
    static float Lerp(float a, float b, float t) { return (b - a) * t + a; }
};

}  // namespace hall
