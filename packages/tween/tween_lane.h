#pragma once
// The hot state of a running tweener that writes one engine object through a plain function. The
// manager keeps a clock, a value and a target beside each tween it runs, so that a frame's pass over
// many such tweens reads dense arrays and makes no virtual call. While a tween sits in the lane its
// clock holds its time; the tween takes it back before any call that reads or changes its state.
#include <cstdint>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "packages/tween/ease.h"
#include "packages/tween/tween_defaults.h"

namespace tween {

// Per tween, what every pass reads first and the one field it writes: small, so that the
// manager's array of them stays in cache from frame to frame.
struct LaneClock {
    float position = 0;  // seconds into the one run
    float duration = 0;
    std::uint8_t dims = 0;  // 0: the tween runs the ordinary way
    std::uint8_t ease = 0;
    std::uint8_t phase = 0;
    bool independent = false;
    bool snapping = false;
    std::uint8_t run = 0;  // nonzero: the pass may write it in a run of like tweens
};

// Per tween, what the pass reads to write the value (never written while the tween runs). A
// colour's fourth component sits with the target, so that this stays half a cache line.
struct LaneValue {
    engine::Object* object = nullptr;  // the target: read only while it is known to be alive
    float start[3] = {};
    float change[3] = {};
};

// Per tween, what the pass reads only to test the target or to write through the setter.
struct LaneTarget {
    // The tweener's setter, of the value type the clock's `dims` names.
    union Setter {
        void (*of1)(engine::Object&, const float&);
        void (*of2)(engine::Object&, const engine::Vector2&);
        void (*of3)(engine::Object&, const engine::Vector3&);
        void (*of4)(engine::Object&, const engine::Color&);
    };

    engine::Ref<engine::Object> target;  // both what the tween writes and what ends it when gone
    Setter setter{};
    float startW = 0, changeW = 0;
};

// What the lane keeps of a value type: its float components, and how many there are (0: none).
template <typename T>
inline constexpr std::uint8_t kLaneDims = 0;
template <>
inline constexpr std::uint8_t kLaneDims<float> = 1;
template <>
inline constexpr std::uint8_t kLaneDims<engine::Vector2> = 2;
template <>
inline constexpr std::uint8_t kLaneDims<engine::Vector3> = 3;
template <>
inline constexpr std::uint8_t kLaneDims<engine::Color> = 4;

namespace lane {
inline void Store(float v, float* to) { to[0] = v; }
inline void Store(const engine::Vector2& v, float* to) {
    to[0] = v.x;
    to[1] = v.y;
}
inline void Store(const engine::Vector3& v, float* to) {
    to[0] = v.x;
    to[1] = v.y;
    to[2] = v.z;
}
inline void Store(const engine::Color& v, float* to) {
    to[0] = v.r;
    to[1] = v.g;
    to[2] = v.b;
    to[3] = v.a;
}
template <typename T>
T Load(const float* from) {
    if constexpr (std::is_same_v<T, float>) {
        return from[0];
    } else if constexpr (std::is_same_v<T, engine::Vector2>) {
        return {from[0], from[1]};
    } else if constexpr (std::is_same_v<T, engine::Vector3>) {
        return {from[0], from[1], from[2]};
    } else {
        return {from[0], from[1], from[2], from[3]};
    }
}

inline void Set(LaneTarget::Setter& s, void (*f)(engine::Object&, const float&)) { s.of1 = f; }
inline void Set(LaneTarget::Setter& s, void (*f)(engine::Object&, const engine::Vector2&)) { s.of2 = f; }
inline void Set(LaneTarget::Setter& s, void (*f)(engine::Object&, const engine::Vector3&)) { s.of3 = f; }
inline void Set(LaneTarget::Setter& s, void (*f)(engine::Object&, const engine::Color&)) { s.of4 = f; }

// A value of any lane type kept across the value and the target, and read back.
template <typename T>
void Keep(const T& start, const T& change, LaneValue& v, LaneTarget& e) {
    float s[4] = {}, c[4] = {};
    Store(start, s);
    Store(change, c);
    for (int k = 0; k < 3; ++k) {
        v.start[k] = s[k];
        v.change[k] = c[k];
    }
    e.startW = s[3];
    e.changeW = c[3];
}
template <typename T>
T StartOf(const LaneValue& v, const LaneTarget& e) {
    const float s[4] = {v.start[0], v.start[1], v.start[2], e.startW};
    return Load<T>(s);
}
template <typename T>
T ChangeOf(const LaneValue& v, const LaneTarget& e) {
    const float c[4] = {v.change[0], v.change[1], v.change[2], e.changeW};
    return Load<T>(c);
}
}  // namespace lane

}  // namespace tween
