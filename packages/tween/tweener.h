#pragma once
// Tweener<T>: a tween of one value reached through a getter and a setter, for floats, integers,
// vectors and colours. Absolute tweeners set start + change * progress; blendable ones hand their
// setter only the step since the last update, so that several on one value add up.
#include <cmath>
#include <functional>

#include "engine/core/math.h"
#include "packages/tween/tween.h"

namespace tween {

namespace values {
inline float Add(float a, float b) { return a + b; }
inline float Sub(float a, float b) { return a - b; }
inline float Mul(float a, float s) { return a * s; }
inline int Add(int a, int b) { return a + b; }
inline int Sub(int a, int b) { return a - b; }
inline engine::Vector3 Add(const engine::Vector3& a, const engine::Vector3& b) { return a + b; }
inline engine::Vector3 Sub(const engine::Vector3& a, const engine::Vector3& b) { return a - b; }
inline engine::Vector3 Mul(const engine::Vector3& a, float s) { return a * s; }
inline engine::Vector2 Add(const engine::Vector2& a, const engine::Vector2& b) { return {a.x + b.x, a.y + b.y}; }
inline engine::Vector2 Sub(const engine::Vector2& a, const engine::Vector2& b) { return {a.x - b.x, a.y - b.y}; }
inline engine::Vector2 Mul(const engine::Vector2& a, float s) { return {a.x * s, a.y * s}; }
inline engine::Color Add(const engine::Color& a, const engine::Color& b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
inline engine::Color Sub(const engine::Color& a, const engine::Color& b) {
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
inline engine::Color Mul(const engine::Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
inline float Snap(float v) { return std::round(v); }
inline engine::Vector3 Snap(const engine::Vector3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
inline engine::Vector2 Snap(const engine::Vector2& v) { return {std::round(v.x), std::round(v.y)}; }
inline engine::Color Snap(const engine::Color& v) { return v; }
}  // namespace values

template <typename T>
class Tweener : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // Writes to one engine object, and not at all once it is gone: the shortcuts on engine
    // objects use it, so a frame's step calls no function object.
    using TargetSetter = void (*)(engine::Object& object, const T& value);

    Tweener(Getter getter, Setter setter, T endValue, float duration)
        : Tween(duration), end_(endValue), setter_(std::move(setter)), getter_(std::move(getter)) {}
    Tweener(Getter getter, engine::Object& object, TargetSetter setter, T endValue, float duration)
        : Tween(duration), setOn_(&object), targetSetter_(setter), end_(endValue), getter_(std::move(getter)) {
        laneCapable(kLaneDims<T> != 0);
    }

    T startValue() const { return start_; }
    T endValue() const { return end_; }

    // The end value is an offset from the start value.
    Tweener& SetRelative(bool relative = true) {
        relative_ = relative;
        return *this;
    }
    // Runs from the end value (an offset from the present one when `relative`) back to the present.
    Tweener& From(bool relative = false) {
        SetFrom(relative);
        return *this;
    }
    void SetFrom(bool relative = false) override {
        if (started()) return;
        from_ = true;
        fromRelative_ = relative;
    }
    Tweener& SetSnapping(bool snapping) {
        LeaveLane();
        snapping_ = snapping;
        return *this;
    }
    // The setter receives the step since the last update instead of the value.
    Tweener& SetBlendable() {
        LeaveLane();
        blendable_ = true;
        relative_ = true;
        return *this;
    }

protected:
    void Startup() override {
        T present = blendable_ ? T{} : getter_();
        if (from_) {
            T from = fromRelative_ ? values::Add(present, end_) : end_;
            start_ = from;
            end_ = present;
        } else {
            start_ = present;
            if (relative_) end_ = values::Add(present, end_);
        }
        change_ = Change(start_, end_);
        applied_ = start_;
    }
    // The way from start to end (rotations may wrap it).
    virtual T Change(const T& start, const T& end) const { return values::Sub(end, start); }

    // The lane replays Apply for one absolute run: start + change * progress, snapped if asked.
    bool FillLane(LaneValue& v, LaneTarget& e, LaneClock& c) const override {
        if constexpr (kLaneDims<T> == 0) {
            (void)v;
            (void)e;
            (void)c;
            return false;
        } else {
            if (!targetSetter_ || blendable_ || setOn_.raw() != targetIdentity()) return false;
            lane::Set(e.setter, targetSetter_);
            lane::Keep(start_, change_, v, e);
            c.snapping = snapping_ && !std::is_same_v<T, engine::Color>;
            c.dims = kLaneDims<T>;
            return true;
        }
    }

    void Apply(float p, int loopsDone) override {
        T value = Value(p, loopsDone);
        if (snapping_) value = values::Snap(value);
        if (blendable_) {
            T step = values::Sub(value, applied_);
            applied_ = value;
            Set(step);
        } else {
            Set(value);
        }
    }

private:
    void Set(const T& v) {
        if (!targetSetter_) {
            setter_(v);
        } else if (engine::Object* o = setOn_.get()) {
            targetSetter_(*o, v);
        }
    }
    T Value(float p, int loopsDone) const {
        if constexpr (std::is_same_v<T, int>) {
            float v = static_cast<float>(start_) + static_cast<float>(change_) * (p + static_cast<float>(loopsDone));
            return static_cast<int>(std::lround(v));
        } else {
            return values::Add(start_, values::Mul(change_, p + static_cast<float>(loopsDone)));
        }
    }

    // What each frame reads first, then what only the start reads.
    engine::Ref<engine::Object> setOn_;
    TargetSetter targetSetter_ = nullptr;
    T start_{};
    T change_{};
    T applied_{};
    bool snapping_ = false;
    bool blendable_ = false;
    bool relative_ = false;
    bool from_ = false;
    bool fromRelative_ = false;
    T end_;
    Setter setter_;
    Getter getter_;
};

using FloatTweener = Tweener<float>;
using IntTweener = Tweener<int>;
using Vector3Tweener = Tweener<engine::Vector3>;
using ColorTweener = Tweener<engine::Color>;

}  // namespace tween
