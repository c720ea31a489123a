/*
 * Turns pointer drags, wheel steps, scrollbar values and leftover velocity into content positions,
 * and reports the result. UpdateBounds caches the viewport and the content as two boxes in the
 * view's local space; CalculateOffset and NormalizedFromBounds read that cache, so it must be
 * refreshed once something has moved. OnBeginDrag records where pointer and content started,
 * OnDrag places the content relative to that, and LateUpdate does the pull-back, the inertia and
 * the velocity sampling. NotifyIfMoved compares against the last reported state and updates the
 * scrollbars before it raises onValueChanged; updatingScrollbars_ keeps the bars from feeding that
 * update back into the content.
 */
#include "engine/ui/scroll_rect.h"

#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scrollbar.h"

namespace engine::ui {

namespace {

float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// Critically damped spring towards `target` (the usual smooth-damp step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when smoothTime is zero. The caller must pass dt above zero,
    // because the overshoot branch divides by it.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Polynomial approximation of exp(-x), the decay of the spring over this step.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step reached or passed the target from the side it started on. Landing exactly
    // on the target with zero velocity keeps the spring from swinging to the other side.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

}  // namespace

ScrollRect::ScrollRect() = default;
ScrollRect::~ScrollRect() = default;

RectTransform* ScrollRect::content() const { return content_.get(); }
// Stores the reference without touching the cached boxes; the next UpdateBounds measures the new
// content.
void ScrollRect::set_content(RectTransform* c) { content_ = c; }
RectTransform* ScrollRect::viewport() const { return viewport_.get(); }
void ScrollRect::set_viewport(RectTransform* v) { viewport_ = v; }
RectTransform* ScrollRect::viewRect() const {
    if (auto* v = viewport_.get()) return v;
    return AsRect(transform());
}

Scrollbar* ScrollRect::horizontalScrollbar() const { return horizontalScrollbar_.get(); }
Scrollbar* ScrollRect::verticalScrollbar() const { return verticalScrollbar_.get(); }

// The old bar is unhooked before the new one is stored, so passing the current bar again leaves a
// single listener. While the view is inactive the bar is just remembered, and OnEnable calls this
// setter again to hook it up. The key {this, nullptr, 1} has to be the same wherever this listener
// is added or removed; the vertical bar uses 2.
void ScrollRect::set_horizontalScrollbar(Scrollbar* s) {
    using D = Scrollbar::ScrollEvent::Listener;
    if (auto* old = horizontalScrollbar_.get())
        old->onValueChanged.RemoveListener(D::Make({this, nullptr, 1}, [this](float v) { OnScrollbarValue(0, v); }));
    horizontalScrollbar_ = s;
    if (s && isActiveAndEnabled())
        s->onValueChanged.AddListener(D::Make({this, nullptr, 1}, [this](float v) { OnScrollbarValue(0, v); }));
}

void ScrollRect::set_verticalScrollbar(Scrollbar* s) {
    using D = Scrollbar::ScrollEvent::Listener;
    if (auto* old = verticalScrollbar_.get())
        old->onValueChanged.RemoveListener(D::Make({this, nullptr, 2}, [this](float v) { OnScrollbarValue(1, v); }));
    verticalScrollbar_ = s;
    if (s && isActiveAndEnabled())
        s->onValueChanged.AddListener(D::Make({this, nullptr, 2}, [this](float v) { OnScrollbarValue(1, v); }));
}

void ScrollRect::OnEnable() {
    // Re-adding the listeners keeps exactly one of each.
    set_horizontalScrollbar(horizontalScrollbar_.get());
    set_verticalScrollbar(verticalScrollbar_.get());
    UpdateBounds();
    // Starting the history at the present position keeps LateUpdate from reading a move made while
    // disabled as drag speed. Clearing notified_ makes the next NotifyIfMoved report even though
    // nothing differs.
    prevPosition_ = content_ ? content_->anchoredPosition() : Vector2{};
    prevContentBounds_ = contentBounds_;
    prevViewBounds_ = viewBounds_;
    notified_ = false;
}

void ScrollRect::OnDisable() {
    using D = Scrollbar::ScrollEvent::Listener;
    // The empty lambdas stand in for the real callbacks: the key is what identifies the listener
    // to remove.
    if (auto* h = horizontalScrollbar_.get())
        h->onValueChanged.RemoveListener(D::Make({this, nullptr, 1}, [](float) {}));
    if (auto* v = verticalScrollbar_.get()) v->onValueChanged.RemoveListener(D::Make({this, nullptr, 2}, [](float) {}));
    // A drag cut off by disabling must not resume later, so both drag flags and the remaining
    // velocity are dropped here.
    dragging_ = false;
    forwarding_ = false;
    velocity_ = {};
}

// Axis-aligned box around the content's four corners in the view's local space, so a scaled or
// rotated content is measured by the area it spans there. Gives an empty box at the origin when
// there is no content.
ScrollRect::Box ScrollRect::ContentBoundsInView() const {
    RectTransform* c = content_.get();
    RectTransform* view = viewRect();
    if (!c || !view) return {};
    std::array<Vector3, 4> corners;
    c->GetLocalCorners(corners);
    // One matrix from the content's space into the view's.
    Matrix4x4 toView = view->worldToLocalMatrix() * c->localToWorldMatrix();
    // Inverted infinite limits let the first corner set both min and max.
    Box b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const auto& local : corners) {
        Vector3 p = toView.MultiplyPoint3x4(local);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// Refreshes both cached boxes. Without content the content box becomes empty; without a view rect
// both keep their previous values.
void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    if (!view) return;
    Rect r = view->rect();
    viewBounds_ = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
    if (!content_) {
        contentBounds_ = {};
        return;
    }
    Box b = ContentBoundsInView();
    // Content smaller than the view is padded out around its pivot so that it can't move.
    Vector2 pivot = content_->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // With a view 300 wide, a content 100 wide and pivot 0.25, the excess is 200: min moves
        // out by 50 and max by 150, which makes the box exactly as wide as the view. Any shift
        // then opens a gap that CalculateOffset corrects, and the pivot decides where the content
        // rests.
        float excess = Axis(viewBounds_.size(), axis) - Axis(b.size(), axis);
        if (excess <= 0) continue;
        float p = Axis(pivot, axis);
        SetAxis(b.min, axis, Axis(b.min, axis) - excess * p);
        SetAxis(b.max, axis, Axis(b.max, axis) + excess * (1 - p));
    }
    contentBounds_ = b;
}

// The correction that would close the gap between content and view edge if the content moved by
// `delta`; zero means the move is within limits. For a view spanning 0..100 and content spanning
// 0..300, a delta of 20 puts the left edge at 20, so offset.x is -20. Axes that are switched off
// get no correction. Since UpdateBounds pads small content, at most one edge per axis can show a
// gap, apart from rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
    if (horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        if (mn.x > viewBounds_.min.x)
            offset.x = viewBounds_.min.x - mn.x;
        else if (mx.x < viewBounds_.max.x)
            offset.x = viewBounds_.max.x - mx.x;
    }
    if (vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        if (mx.y < viewBounds_.max.y)
            offset.y = viewBounds_.max.y - mx.y;
        else if (mn.y > viewBounds_.min.y)
            offset.y = viewBounds_.min.y - mn.y;
    }
    return offset;
}

// Damps overshoot so that it approaches viewSize but never gets there, keeping the sign of the
// input. For 100 units past the edge of a 200 unit view: 100 * 0.55 / 200 = 0.275, and (1 - 1 /
// 1.275) * 200 gives about 43.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    float sign = overStretching < 0 ? -1.0f : 1.0f;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize * sign;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (!c) return;
    Vector2 current = c->anchoredPosition();
    // An axis that is switched off keeps its current coordinate, whatever the caller worked out
    // for it.
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    if (position != current) {
        c->set_anchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::ShiftContent(Vector2 delta) {
    RectTransform* c = content_.get();
    if (!c || delta == Vector2{}) return;
    // prevContentBounds_ is left alone, so although the position history moves along, the next
    // NotifyIfMoved still sees the changed content box and reports it.
    c->set_anchoredPosition(c->anchoredPosition() + delta);
    contentStartPosition_ = contentStartPosition_ + delta;
    prevPosition_ = prevPosition_ + delta;
    UpdateBounds();
}

float ScrollRect::horizontalNormalizedPosition() const {
    // The getter is const but must not answer from a stale cache, so it refreshes the boxes first.
    const_cast<ScrollRect*>(this)->UpdateBounds();
    return NormalizedFromBounds(0);
}

float ScrollRect::verticalNormalizedPosition() const {
    const_cast<ScrollRect*>(this)->UpdateBounds();
    return NormalizedFromBounds(1);
}

// Share of the hidden length that lies before the view's min edge. With content 300 long, view 100
// long and the content starting 50 before the view, that is 50 / 200 = 0.25. The result isn't
// clamped, so overstretched content gives values below 0 or above 1. Where nothing is hidden the
// division is skipped and the answer is 0 or 1.
float ScrollRect::NormalizedFromBounds(int axis) const {
    if (axis == 1) {
        float excess = contentBounds_.size().y - viewBounds_.size().y;
        if (excess <= 0 || std::abs(excess) < 1e-4f) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
        return (viewBounds_.min.y - contentBounds_.min.y) / excess;
    }
    float excess = contentBounds_.size().x - viewBounds_.size().x;
    if (excess <= 0 || std::abs(excess) < 1e-4f) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
    return (viewBounds_.min.x - contentBounds_.min.x) / excess;
}

void ScrollRect::set_normalizedPosition(Vector2 v) {
    // Each axis reports on its own, so when both change, listeners first see the new x with the
    // old y.
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    float hidden = Axis(contentBounds_.size(), axis) - Axis(viewBounds_.size(), axis);
    // Inverse of NormalizedFromBounds: with the view starting at 0, 200 units hidden and a value
    // of 0.25, the content's min edge has to land at -50. A value outside 0..1 is accepted and
    // places the content past its edge.
    float contentMin = Axis(viewBounds_.min, axis) - value * hidden;
    Vector3 local = c->localPosition();
    float localAxis = axis == 0 ? local.x : local.y;
    float moved = contentMin - Axis(contentBounds_.min, axis);
    if (std::abs(moved) > 0.01f) {
        if (axis == 0)
            local.x = localAxis + moved;
        else
            local.y = localAxis + moved;
        c->set_localPosition(local);
        // Leftover inertia would carry the content away from the position just requested; the
        // other axis keeps its speed.
        SetAxis(velocity_, axis, 0);
        UpdateBounds();
    }
    // Reports within this call instead of waiting for the next LateUpdate.
    NotifyIfMoved();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    // Pressing on moving content stops it, even if no drag follows.
    velocity_ = {};
}

// Decides between handling a drag here and offering it to a parent. With both axes off and
// passDragToParent on, the answer is false for every direction.
bool ScrollRect::TakesDrag(const PointerEventData& eventData) const {
    if (eventData.button != InputButton::Left || !IsActive()) return false;
    if (!passDragToParent || (horizontal && vertical)) return true;
    // A view that moves along one axis takes drags that run mostly along it.
    Vector2 d = eventData.position - eventData.pressPosition;
    // With no distance from the press point yet, the last pointer step supplies the direction. An
    // exact diagonal counts as vertical.
    if (d == Vector2{}) d = eventData.delta;
    bool mostlyHorizontal = std::abs(d.x) > std::abs(d.y);
    return horizontal ? mostlyHorizontal : (vertical && !mostlyHorizontal);
}

bool ScrollRect::ForwardToParent(PointerEventData& eventData, int which) {
    // The search starts at the parent, since starting here would find this view again. `which`
    // selects begin (0), drag (1) or end (any other value), and the handler is looked up anew for
    // each of them.
    Transform* parent = transform()->parent();
    if (!parent) return false;
    GameObject* target = nullptr;
    switch (which) {
        case 0: target = ExecuteEvents::GetEventHandler<IBeginDragHandler>(parent->gameObject()); break;
        case 1: target = ExecuteEvents::GetEventHandler<IDragHandler>(parent->gameObject()); break;
        default: target = ExecuteEvents::GetEventHandler<IEndDragHandler>(parent->gameObject()); break;
    }
    if (!target) return false;
    switch (which) {
        case 0: ExecuteEvents::Execute(target, eventData, ExecuteEvents::beginDragHandler); break;
        case 1: ExecuteEvents::Execute(target, eventData, ExecuteEvents::dragHandler); break;
        default: ExecuteEvents::Execute(target, eventData, ExecuteEvents::endDragHandler); break;
    }
    return true;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActive()) return;
    if (!TakesDrag(eventData)) {
        // When no handler above takes the drag, forwarding_ stays false and dragging_ isn't set
        // here.
        forwarding_ = ForwardToParent(eventData, 0);
        return;
    }
    forwarding_ = false;
    UpdateBounds();
    RectTransform* view = viewRect();
    pointerStartLocalCursor_ = {};
    if (view)
        RectTransformUtility::ScreenPointToLocalPointInRectangle(
            *view, eventData.position, eventData.pressEventCamera(), pointerStartLocalCursor_);
    contentStartPosition_ = content_ ? content_->anchoredPosition() : Vector2{};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (forwarding_) {
        ForwardToParent(eventData, 1);
        return;
    }
    if (!dragging_ || eventData.button != InputButton::Left || !IsActive()) return;
    RectTransform* view = viewRect();
    Vector2 local;
    if (!view || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position,
                                                                           eventData.pressEventCamera(), local))
        return;
    UpdateBounds();
    // Measured from the start of the drag rather than added up step by step, so the content
    // returns to its starting place when the pointer does.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
    Vector2 offset = CalculateOffset(position - (content_ ? content_->anchoredPosition() : Vector2{}));
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        // Adding the offset has already put the content at its limit; subtracting the damped value
        // lets it stick out again by less than the pointer moved. An offset of -100 in a 200 unit
        // view leaves it about 43 past the edge.
        if (offset.x != 0) position.x = position.x - RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y = position.y - RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (forwarding_) {
        ForwardToParent(eventData, 2);
        forwarding_ = false;
        return;
    }
    if (eventData.button != InputButton::Left) return;
    // velocity_ is kept on purpose: LateUpdate turns it into inertia once dragging_ is false.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsActive()) return;
    UpdateBounds();
    Vector2 delta = eventData.scrollDelta;
    delta.y *= -1;  // wheel up shows what is above
    // A view with one axis uses whichever wheel component is larger, so a sideways wheel also
    // scrolls a vertical list.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = (content_ ? content_->anchoredPosition() : Vector2{}) + delta * scrollSensitivity;
    // Clamped content stops at the edge at once. Elastic content may pass it here and is pulled
    // back by LateUpdate, which also reports the move, as this handler raises no event itself.
    if (movementType == MovementType::Clamped)
        position = position + CalculateOffset(position - (content_ ? content_->anchoredPosition() : Vector2{}));
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float v = Axis(velocity_, axis);
            float p = Axis(position, axis);
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                // The spring's target is the current position plus the offset, meaning the nearest
                // allowed position. Speeds under 1 unit per second are cut to zero so the motion
                // comes to an end.
                p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
                if (std::abs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to the power dt makes the decay independent of frame length: at
                // 0.135, a step of 0.1 s keeps about 82% of the speed.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
            SetAxis(velocity_, axis, v);
            SetAxis(position, axis, p);
        }
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        // Must run before NotifyIfMoved, which overwrites prevPosition_. Blending smooths out
        // single jerky frames: 10 units in 0.02 s measure 500 units per second, and with weight
        // 0.2 a velocity of 0 rises to 100.
        Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) * (1.0f / dt);
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
    NotifyIfMoved();
}

void ScrollRect::Rebuild() {
    UpdateBounds();
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content_.get();
    if (!c) return;
    UpdateBounds();
    Vector2 position = c->anchoredPosition();
    auto same = [](const Box& a, const Box& b) { return a.min == b.min && a.max == b.max; };
    if (notified_ && position == prevPosition_ && same(contentBounds_, prevContentBounds_) &&
        same(viewBounds_, prevViewBounds_))
        return;
    // The history is stored before anyone is told, so a listener that leads back here without
    // moving anything returns early instead of recursing.
    prevPosition_ = position;
    prevContentBounds_ = contentBounds_;
    prevViewBounds_ = viewBounds_;
    notified_ = true;
    UpdateScrollbars();
    onValueChanged.Invoke({NormalizedFromBounds(0), NormalizedFromBounds(1)});
}

void ScrollRect::UpdateScrollbars() {
    // set_value raises the bar's onValueChanged, which arrives at OnScrollbarValue. Without this
    // flag a bar with steps would push its rounded value back and make the content snap to it.
    updatingScrollbars_ = true;
    if (auto* h = horizontalScrollbar_.get()) {
        float cs = contentBounds_.size().x;
        // The handle covers the visible share of the content and shrinks while overstretched: view
        // 100 and content 300 give 0.33, and 40 units past the edge give (100 - 40) / 300 = 0.2.
        // Empty content fills the bar.
        h->set_size(cs > 0 ? Mathf::Clamp01((viewBounds_.size().x - std::abs(CalculateOffset({}).x)) / cs) : 1);
        h->set_value(NormalizedFromBounds(0));
    }
    if (auto* v = verticalScrollbar_.get()) {
        float cs = contentBounds_.size().y;
        v->set_size(cs > 0 ? Mathf::Clamp01((viewBounds_.size().y - std::abs(CalculateOffset({}).y)) / cs) : 1);
        v->set_value(NormalizedFromBounds(1));
    }
    updatingScrollbars_ = false;
}

void ScrollRect::OnScrollbarValue(int axis, float value) {
    if (updatingScrollbars_) return;
    SetNormalizedPosition(value, axis);
}

}  // namespace engine::ui
