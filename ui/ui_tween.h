#pragma once
// Curve-driven tween components configured in scene data: each animates one property of a UI node
// (canvas-group alpha, anchored 3D position, local position, world Euler angles, local scale, rect
// size) from a start to an end value along an animation curve, starting by itself a delay after
// its object becomes active. They step themselves each frame and do not use the tween library.
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}  // namespace engine
namespace engine::ui {
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace Vantro {

enum class TweenType { once = 0, loop = 1, pingPang = 2, pingPangByTime = 3, onceForList = 4 };

// What the six share: the curve, the play mode and the stepping rules per mode.
class UITweenBase : public engine::Behaviour {
public:
    engine::AnimationCurve curve = engine::AnimationCurve::Default01();
    TweenType playType = TweenType::once;
    float delay = 1;
    bool IgnoreTimeScale = true;
    bool isplay = false;

    // Ignored while playing; otherwise starts forward (true) or in reverse after `delay` seconds.
    void Play(bool t);
    virtual void ResetStart();

    void OnEnable() override;
    void Update() override;

protected:
    float curveSpeed = 0;
    float timeSpeed = 0;
    float pingpangDirection = 1;
    int onceDirection = 1;

    // The speed field (named per component).
    virtual float speedValue() const = 0;
    // Defaults the target and reads the start value from it.
    virtual void TakeTarget() = 0;
    virtual void ApplyFrom() = 0;
    virtual void ApplyTo() = 0;
    virtual void Apply(float c) = 0;
    // Modes beyond once, loop and ping-pong that this component steps.
    virtual bool Supports(TweenType t) const {
        return t == TweenType::once || t == TweenType::loop || t == TweenType::pingPang;
    }
    // Hooks for the modes only some components have.
    virtual void OnOnceEnded() {}
    virtual void ApplyListStep(float /*c*/) {}
    virtual void StepPingPangTime() {}
    // Calls ResetStart after `delay` scaled seconds.
    void ScheduleResetStart();

private:
    engine::Routine DelayedResetStart(float seconds);
    void StepCurve(float k);
};

class UITweenAlpha : public UITweenBase {
public:
    engine::Ref<engine::ui::CanvasGroup> CGroup;
    float beginAlpha = 0;
    float targetAlpha = 1;
    float speed = 0.5f;

protected:
    float speedValue() const override { return speed; }
    void TakeTarget() override;
    void ApplyFrom() override;
    void ApplyTo() override;
    void Apply(float c) override;
};

class UITweenAnchoredPosition3D : public UITweenBase {
public:
    engine::Ref<engine::ui::RectTransform> TargetObj;
    engine::Vector3 beginPosition;
    engine::Vector3 targetPosition;
    float Speed = 0.5f;

protected:
    float speedValue() const override { return Speed; }
    void TakeTarget() override;
    void ApplyFrom() override;
    void ApplyTo() override;
    void Apply(float c) override;
};

class UITweenPosition : public UITweenBase {
public:
    engine::Ref<engine::Transform> TargetObj;
    engine::Vector3 beginposition;
    engine::Vector3 tagetPosition;
    float Speed = 0.5f;
    bool needBack = false;
    engine::Vector3 BackPosition;
    float pingPangTime = 0;

protected:
    float pingPangCurrentTime = 0;
    float speedValue() const override { return Speed; }
    bool Supports(TweenType t) const override { return UITweenBase::Supports(t) || t == TweenType::pingPangByTime; }
    void TakeTarget() override;
    void ApplyFrom() override;
    void ApplyTo() override;
    void Apply(float c) override;
    void OnOnceEnded() override;
    void StepPingPangTime() override;
};

class UITweenRotation : public UITweenBase {
public:
    engine::Ref<engine::Transform> TargetObj;
    engine::Vector3 beginrotation;
    engine::Vector3 tagetRotation;
    float Speed = 0.5f;

    // Points the end angle's z one way or the other, then restarts after `delay`.
    void ChangeRotationDirection(bool t);

protected:
    float speedValue() const override { return Speed; }
    void TakeTarget() override;
    void ApplyFrom() override;
    void ApplyTo() override;
    void Apply(float c) override;
};

class UITweenScale : public UITweenBase {
public:
    engine::Ref<engine::Transform> TargetObj;
    std::vector<engine::Ref<engine::Transform>> TargetList;
    engine::Vector3 beginscale;
    engine::Vector3 tagetScale;
    engine::Vector3 pingPangTimeStartScale;
    float Speed = 0.5f;
    float pingPangTime = 0;
    bool pingPangAutoDisable = false;

    void ResetStart() override;

protected:
    float pingPangCurrentTime = 0;
    float speedValue() const override { return Speed; }
    bool Supports(TweenType) const override { return true; }
    void TakeTarget() override;
    void ApplyFrom() override;
    void ApplyTo() override;
    void Apply(float c) override;
    void ApplyListStep(float c) override;
    void StepPingPangTime() override;
};

class UITweenSize : public UITweenBase {
public:
    engine::Ref<engine::ui::RectTransform> TargetObj;
    engine::Vector2 beginSize;
    engine::Vector2 targetSize;
    float Speed = 0.5f;

protected:
    float speedValue() const override { return Speed; }
    void TakeTarget() override;
    void ApplyFrom() override;
    void ApplyTo() override;
    void Apply(float c) override;
};

// Scene-data names of the six components.
void RegisterUITweenTypes();

}  // namespace Vantro
