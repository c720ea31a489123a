/*
 * Builds the move, rotate, scale and shake tweens of a transform. Absolute tweens read the present
 * value and write the new one, while blendable ones run from zero and add what they are given to
 * the present value. Rotate and Shake hold the shared work behind the rotation and shake
 * functions, and each tween passes through Made, which sets its target and starts it.
 */
#include "packages/tween/transform_shortcuts.h"

#include <cmath>

#include "engine/core/quaternion.h"
#include "packages/tween/shake_tweener.h"
#include "packages/tween/tween_manager.h"

namespace tween {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Each getter and setter holds a weak handle: a destroyed transform makes them no-ops until the
// manager drops the tween.
template <typename T, typename Obj>
std::shared_ptr<T> Made(std::shared_ptr<T> t, Obj& target) {
    // The target is set before the tween is handed to Started. Options such as snapping or
    // blending are set by the callers before they come here.
    t->SetTarget(engine::Ref<engine::Object>(engine::Ref<Obj>(&target)));
    return Started(std::move(t));
}

// Brings an angle into [-180, 180]: 270 becomes -90 and -190 becomes 170. fmod keeps the sign, so
// both sides need a correction.
float Wrap180(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

// Euler-angle tweener whose change follows a rotate mode.
class RotationTweener final : public Vector3Tweener {
public:
    RotationTweener(Getter g, Setter s, Vector3 end, float duration, RotateMode mode)
        : Vector3Tweener(std::move(g), std::move(s), end, duration), mode_(mode) {}

protected:
    // From 350 to 10 degrees the difference is -340; Fast turns it into 20, the short way, while
    // FastBeyond360 keeps the -340. The axes are wrapped one by one. The two adding modes do not
    // come here, as Rotate handles them first.
    Vector3 Change(const Vector3& start, const Vector3& end) const override {
        Vector3 d = end - start;
        if (mode_ == RotateMode::Fast) return {Wrap180(d.x), Wrap180(d.y), Wrap180(d.z)};
        return d;
    }

private:
    RotateMode mode_;
};

std::shared_ptr<Vector3Tweener> Rotate(Transform& t, Vector3 euler, float duration, RotateMode mode, bool local) {
    engine::Ref<Transform> ref(&t);
    // The adding modes ignore `local`: WorldAxisAdd works on the world rotation and LocalAxisAdd
    // on the local one, whichever public function was called.
    if (mode == RotateMode::LocalAxisAdd || mode == RotateMode::WorldAxisAdd) {
        bool own = mode == RotateMode::LocalAxisAdd;
        auto tw = std::make_shared<Vector3Tweener>([] { return Vector3{}; },
                                                   [ref, own](Vector3 step) {
                                                       if (!ref) return;
                                                       // The order of the product decides the axes: the
                                                       // step on the right turns about the object's own
                                                       // axes, on the left about the world's.
                                                       Quaternion q = Quaternion::Euler(step);
                                                       if (own)
                                                           ref->set_localRotation(ref->localRotation() * q);
                                                       else
                                                           ref->set_rotation(q * ref->rotation());
                                                   },
                                                   euler, duration);
        // Needed because the setter adds to the present rotation: it must be given the step since
        // the last write, since being given the running total each time would add it again and
        // again.
        tw->SetBlendable();
        return Made(tw, t);
    }
    // Reads the same space that the setter writes, so the tween starts from the present angles
    // without a jump.
    auto getter = [ref, local] { return !ref ? Vector3{} : local ? ref->localEulerAngles() : ref->eulerAngles(); };
    auto setter = [ref, local](Vector3 e) {
        if (!ref) return;
        if (local)
            ref->set_localEulerAngles(e);
        else
            ref->set_eulerAngles(e);
    };
    return Made(std::make_shared<RotationTweener>(getter, setter, euler, duration, mode), t);
}

// `kind` picks the value shaken: 0 local position, 1 local scale, otherwise local Euler angles.
// The getter and the setter must agree on it, as the shake adds its offsets to what the getter
// read.
std::shared_ptr<Tween> Shake(Transform& t, float duration, const ShakeSettings& s, int kind) {
    engine::Ref<Transform> ref(&t);
    auto getter = [ref, kind]() -> Vector3 {
        if (!ref) return {};
        return kind == 0 ? ref->localPosition() : kind == 1 ? ref->localScale() : ref->localEulerAngles();
    };
    auto setter = [ref, kind](Vector3 v) {
        if (!ref) return;
        if (kind == 0)
            ref->set_localPosition(v);
        else if (kind == 1)
            ref->set_localScale(v);
        else
            ref->set_localEulerAngles(v);
    };
    // Works on a copy, as the caller's settings are const. Snapping is kept for positions only:
    // rounding a scale of 1.3 would make it jump to 1.
    ShakeSettings settings = s;
    if (kind != 0) settings.snapping = false;
    return Made(std::make_shared<ShakeTweener>(getter, setter, duration, settings), t);
}

}  // namespace

// The cast is unchecked, so the object passed must be a Transform. The manager's lane makes the
// same writes inline, so a change here has to be made there too.
void setters::LocalPosition(engine::Object& o, const Vector3& v) { static_cast<Transform&>(o).set_localPosition(v); }
void setters::LocalScale(engine::Object& o, const Vector3& v) { static_cast<Transform&>(o).set_localScale(v); }

std::shared_ptr<Vector3Tweener> DOMove(Transform& t, Vector3 to, float duration, bool snapping) {
    engine::Ref<Transform> ref(&t);
    auto tw = std::make_shared<Vector3Tweener>(
        [ref] { return ref ? ref->position() : Vector3{}; }, t,
        +[](engine::Object& o, const Vector3& v) { static_cast<Transform&>(o).set_position(v); }, to, duration);
    tw->SetSnapping(snapping);
    return Made(tw, t);
}

std::shared_ptr<Vector3Tweener> DOLocalMove(Transform& t, Vector3 to, float duration, bool snapping) {
    engine::Ref<Transform> ref(&t);
    auto tw = std::make_shared<Vector3Tweener>([ref] { return ref ? ref->localPosition() : Vector3{}; }, t,
                                               setters::LocalPosition, to, duration);
    tw->SetSnapping(snapping);
    return Made(tw, t);
}

std::shared_ptr<Tweener<engine::Vector2>> DOAnchorPos(engine::ui::RectTransform& t, engine::Vector2 to, float duration,
                                                      bool snapping) {
    engine::Ref<engine::ui::RectTransform> ref(&t);
    // Works on two components, and its setter casts to RectTransform, so the tween must be built
    // with one, as it is here.
    auto tw = std::make_shared<Tweener<engine::Vector2>>(
        [ref] { return ref ? ref->anchoredPosition() : engine::Vector2{}; }, t,
        +[](engine::Object& o, const engine::Vector2& v) {
            static_cast<engine::ui::RectTransform&>(o).set_anchoredPosition(v);
        },
        to, duration);
    tw->SetSnapping(snapping);
    return Made(tw, t);
}

std::shared_ptr<Vector3Tweener> DOBlendableMoveBy(Transform& t, Vector3 by, float duration, bool snapping) {
    engine::Ref<Transform> ref(&t);
    // Starts from zero and ends at `by`, whatever the position is. Two of these running together,
    // by (1, 0, 0) and (0, 2, 0), move the transform by (1, 2, 0) in all, because each adds only
    // its own steps.
    auto tw = std::make_shared<Vector3Tweener>([] { return Vector3{}; },
                                               [ref](Vector3 d) {
                                                   if (ref) ref->set_position(ref->position() + d);
                                               },
                                               by, duration);
    tw->SetBlendable().SetSnapping(snapping);
    return Made(tw, t);
}

std::shared_ptr<Vector3Tweener> DOBlendableLocalMoveBy(Transform& t, Vector3 by, float duration, bool snapping) {
    engine::Ref<Transform> ref(&t);
    auto tw = std::make_shared<Vector3Tweener>([] { return Vector3{}; },
                                               [ref](Vector3 d) {
                                                   // The same adding in the parent's space: the present
                                                   // local position is read again at each step, so
                                                   // moves made by other code in between are kept.
                                                   if (ref) ref->set_localPosition(ref->localPosition() + d);
                                               },
                                               by, duration);
    tw->SetBlendable().SetSnapping(snapping);
    return Made(tw, t);
}

std::shared_ptr<Vector3Tweener> DORotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return Rotate(t, euler, duration, mode, false);
}

std::shared_ptr<Vector3Tweener> DOLocalRotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
    return Rotate(t, euler, duration, mode, true);
}

std::shared_ptr<Vector3Tweener> DOBlendableRotateBy(Transform& t, Vector3 euler, float duration) {
    // Always the world-axis mode, so the false passed for `local` has no effect.
    return Rotate(t, euler, duration, RotateMode::WorldAxisAdd, false);
}

std::shared_ptr<Vector3Tweener> DOScale(Transform& t, Vector3 to, float duration) {
    engine::Ref<Transform> ref(&t);
    // A lost transform reads as a scale of one, the neutral scale, where the move tweens use zero.
    return Made(std::make_shared<Vector3Tweener>([ref] { return ref ? ref->localScale() : Vector3::one(); }, t,
                                                 setters::LocalScale, to, duration),
                t);
}

std::shared_ptr<Vector3Tweener> DOBlendableScaleBy(Transform& t, Vector3 by, float duration) {
    engine::Ref<Transform> ref(&t);
    auto tw = std::make_shared<Vector3Tweener>([] { return Vector3{}; },
                                               [ref](Vector3 d) {
                                                   // The steps are added, not multiplied: a scale of 2
                                                   // with a `by` of 0.5 ends at 2.5.
                                                   if (ref) ref->set_localScale(ref->localScale() + d);
                                               },
                                               by, duration);
    tw->SetBlendable();
    return Made(tw, t);
}

std::shared_ptr<Tween> DOShakePosition(Transform& t, float duration, const ShakeSettings& s) {
    // The last argument is the `kind` that Shake switches on; only this one, 0, lets the caller's
    // snapping through.
    return Shake(t, duration, s, 0);
}
std::shared_ptr<Tween> DOShakeScale(Transform& t, float duration, const ShakeSettings& s) {
    return Shake(t, duration, s, 1);
}
std::shared_ptr<Tween> DOShakeRotation(Transform& t, float duration, const ShakeSettings& s) {
    return Shake(t, duration, s, 2);
}

}  // namespace tween
