/*
 * Runs simple tweens whose shared base keeps the clock while each subclass writes one property:
 * alpha, position, rotation, scale or size. Enabling the component records the current value as
 * the start where the subclass does so, waits for the delay and then sets isplay. From then on
 * Update advances the time, evaluates the curve and passes the result to Apply. The play type
 * decides whether reaching the curve's end stops, restarts or reverses the motion.
 */
#include "ui/ui_tween.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Vantro {

using engine::Vector2;
using engine::Vector3;

namespace {

// An empty curve counts as 0 at both ends, which avoids reading a key that is not there.
float FirstValue(const engine::AnimationCurve& c) { return c.keys().empty() ? 0.0f : c.keys().front().value; }
float LastValue(const engine::AnimationCurve& c) { return c.keys().empty() ? 0.0f : c.keys().back().value; }

// The factor is not limited to 0..1, so a curve may overshoot: from 10 to 20 with 1.2 gives 22.
Vector3 Between(const Vector3& a, const Vector3& b, float c) { return a + (b - a) * c; }
Vector2 Between(Vector2 a, Vector2 b, float c) { return a + (b - a) * c; }

}  // namespace

// The target must be taken first, because the start value recorded there is what ApplyFrom writes
// when the play begins.
void UITweenBase::OnEnable() {
    TakeTarget();
    Play(true);
}

// Ignored while a play is running. True runs from start to target, false from target to start.
void UITweenBase::Play(bool t) {
    if (isplay) return;
    onceDirection = t ? 1 : -1;
    ScheduleResetStart();
}

void UITweenBase::ScheduleResetStart() { StartRoutine(DelayedResetStart(delay)); }

// ResetStart is virtual, so UITweenScale's own version also runs after the delay.
engine::Routine UITweenBase::DelayedResetStart(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    ResetStart();
}

void UITweenBase::ResetStart() {
    if (onceDirection > 0) {
        ApplyFrom();
        curveSpeed = 0;
        timeSpeed = 0;
    } else {
        ApplyTo();
        curveSpeed = 1;
        // A zero speed would make the start time infinite: the reverse play then starts at time 0.
        const float s = speedValue();
        // The curve is read at speed times time, so a reverse play has to start where that product
        // is 1: speed 2 gives time 0.5.
        timeSpeed = s != 0 ? 1 / s : 0;
    }
    isplay = true;
}

// k is the direction of time, 1 or -1. Despite its name, curveSpeed holds the curve's value and
// timeSpeed the elapsed seconds: at speed 0.5, one second reads the curve at 0.5, so reaching 1
// takes two seconds.
void UITweenBase::StepCurve(float k) {
    const float dt = IgnoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    timeSpeed += dt * k;
    curveSpeed = curve.Evaluate(speedValue() * timeSpeed);
    if (playType == TweenType::onceForList)
        ApplyListStep(curveSpeed);
    else
        Apply(curveSpeed);
}

void UITweenBase::Update() {
    if (!isplay || !Supports(playType)) return;
    const float first = FirstValue(curve), last = LastValue(curve);
    switch (playType) {
        case TweenType::once:
        case TweenType::onceForList:
            StepCurve(static_cast<float>(onceDirection));
            // The end is judged by value, not by time. With keys from 0 to 1, a forward play stops
            // at the first step that gives 1 or more, a reverse play at the first that gives 0 or
            // less.
            if (onceDirection > 0 ? curveSpeed >= last : curveSpeed <= first) {
                // Cleared before the hook, because UITweenPosition's hook may start a new play and
                // set it again.
                isplay = false;
                if (playType == TweenType::once) OnOnceEnded();
            }
            break;
        case TweenType::loop:
            StepCurve(1);
            // An exact comparison, so the restart relies on Evaluate returning precisely the last
            // key's value at the end.
            if (curveSpeed == last) ResetStart();
            break;
        case TweenType::pingPang:
        case TweenType::pingPangByTime:
            StepCurve(pingpangDirection);
            // Between the two end values the direction stays as it is; only an exact hit on one of
            // them turns it round.
            if (curveSpeed == last)
                pingpangDirection = -1;
            else if (curveSpeed == first)
                pingpangDirection = 1;
            if (playType == TweenType::pingPangByTime) StepPingPangTime();
            break;
    }
}

// Alpha: the formulas scenes were made with (a rise scales the end value, a fall counts down from 1).
void UITweenAlpha::TakeTarget() {
    if (!CGroup) CGroup = gameObject()->GetComponent<engine::ui::CanvasGroup>();
}
void UITweenAlpha::ApplyFrom() {
    if (CGroup) CGroup->set_alpha(beginAlpha);
}
void UITweenAlpha::ApplyTo() {
    if (CGroup) CGroup->set_alpha(targetAlpha);
}
void UITweenAlpha::Apply(float c) {
    if (!CGroup) return;
    // From 0 to 0.8, half way gives 0.4; from 1 to 0.2, half way gives 0.6.
    CGroup->set_alpha(beginAlpha <= targetAlpha ? targetAlpha * c : 1 - (beginAlpha - targetAlpha) * c);
}

void UITweenAnchoredPosition3D::TakeTarget() {
    if (!TargetObj) TargetObj = engine::ui::AsRect(transform());
    if (TargetObj) beginPosition = TargetObj->anchoredPosition3D();
}
void UITweenAnchoredPosition3D::ApplyFrom() {
    if (TargetObj) TargetObj->set_anchoredPosition3D(beginPosition);
}
void UITweenAnchoredPosition3D::ApplyTo() {
    if (TargetObj) TargetObj->set_anchoredPosition3D(targetPosition);
}
void UITweenAnchoredPosition3D::Apply(float c) {
    if (TargetObj) TargetObj->set_anchoredPosition3D(Between(beginPosition, targetPosition, c));
}

void UITweenPosition::TakeTarget() {
    if (!TargetObj) TargetObj = transform();
    if (TargetObj) beginposition = TargetObj->localPosition();
}
void UITweenPosition::ApplyFrom() {
    if (TargetObj) TargetObj->set_localPosition(beginposition);
}
void UITweenPosition::ApplyTo() {
    if (TargetObj) TargetObj->set_localPosition(tagetPosition);
}
void UITweenPosition::Apply(float c) {
    if (TargetObj) TargetObj->set_localPosition(Between(beginposition, tagetPosition, c));
}
void UITweenPosition::OnOnceEnded() {
    if (!needBack || !TargetObj) return;
    // The move back runs once; keeping the flag would replay a standstill move forever and
    // shut out later Play requests.
    needBack = false;
    // The way back starts from wherever the object is now and skips the delay, since ResetStart is
    // called directly.
    beginposition = TargetObj->localPosition();
    tagetPosition = BackPosition;
    ResetStart();
}
void UITweenPosition::StepPingPangTime() {
    pingPangCurrentTime += engine::Time::deltaTime();
    if (pingPangTime <= pingPangCurrentTime) {
        isplay = false;
        // Cleared so that the next play gets its full time.
        pingPangCurrentTime = 0;
        ApplyFrom();
    }
}

void UITweenRotation::TakeTarget() {
    if (!TargetObj) TargetObj = transform();
    if (TargetObj) beginrotation = TargetObj->eulerAngles();
}
void UITweenRotation::ApplyFrom() {
    if (TargetObj) TargetObj->set_eulerAngles(beginrotation);
}
void UITweenRotation::ApplyTo() {
    if (TargetObj) TargetObj->set_eulerAngles(tagetRotation);
}
void UITweenRotation::Apply(float c) {
    // Blends each angle as a plain number, not along the shortest turn: from 350 to 10, half way
    // is 180.
    if (TargetObj) TargetObj->set_eulerAngles(Between(beginrotation, tagetRotation, c));
}
// True makes the target's z negative, false positive, whatever sign it had. The restart bypasses
// Play, so it also takes effect during a running play.
void UITweenRotation::ChangeRotationDirection(bool t) {
    tagetRotation.z = t ? -std::fabs(tagetRotation.z) : std::fabs(tagetRotation.z);
    ScheduleResetStart();
}

void UITweenScale::TakeTarget() {
    if (!TargetObj) TargetObj = transform();
    if (TargetObj) beginscale = TargetObj->localScale();
}
void UITweenScale::ResetStart() {
    // The base version must come first: it writes beginscale, which the line below then replaces
    // for the two play types with their own start scale.
    UITweenBase::ResetStart();
    if (onceDirection > 0 && TargetObj && (playType == TweenType::pingPangByTime || playType == TweenType::onceForList))
        TargetObj->set_localScale(pingPangTimeStartScale);
}
void UITweenScale::ApplyFrom() {
    if (TargetObj) TargetObj->set_localScale(beginscale);
}
void UITweenScale::ApplyTo() {
    if (TargetObj) TargetObj->set_localScale(tagetScale);
}
void UITweenScale::Apply(float c) {
    if (!TargetObj) return;
    // Matches the scale set in ResetStart, so the first step does not jump.
    const Vector3& from = playType == TweenType::pingPangByTime ? pingPangTimeStartScale : beginscale;
    TargetObj->set_localScale(Between(from, tagetScale, c));
}
void UITweenScale::ApplyListStep(float c) {
    // The listed nodes grow from zero, not from their own scale: at 0.5 each has half the target
    // scale. Empty entries are skipped.
    for (const auto& node : TargetList)
        if (node) node->set_localScale(tagetScale * c);
}
void UITweenScale::StepPingPangTime() {
    pingPangCurrentTime += engine::Time::deltaTime();
    if (pingPangTime <= pingPangCurrentTime) {
        isplay = false;
        pingPangCurrentTime = 0;
        timeSpeed = 0;
        // Restored before the object may be switched off, so the next enable records this scale as
        // its start.
        if (TargetObj) TargetObj->set_localScale(pingPangTimeStartScale);
        if (pingPangAutoDisable) gameObject()->SetActive(false);
    }
}

namespace {
// "Rectangle size" is the rect's own size, written with the anchors as they are.
void SetRectSize(engine::ui::RectTransform& rt, Vector2 size) {
    rt.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, size.x);
    rt.SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Vertical, size.y);
}
}  // namespace

void UITweenSize::TakeTarget() {
    if (!TargetObj) TargetObj = engine::ui::AsRect(transform());
    if (TargetObj) {
        // The measured rect is the full size whatever the anchors, which matches what SetRectSize
        // writes.
        const auto r = TargetObj->rect();
        beginSize = {r.width, r.height};
    }
}
void UITweenSize::ApplyFrom() {
    if (TargetObj) SetRectSize(*TargetObj, beginSize);
}
void UITweenSize::ApplyTo() {
    if (TargetObj) SetRectSize(*TargetObj, targetSize);
}
void UITweenSize::Apply(float c) {
    if (TargetObj) SetRectSize(*TargetObj, Between(beginSize, targetSize, c));
}

}  // namespace Vantro
