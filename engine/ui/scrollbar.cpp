/*
 * Maps a 0..1 value to the handle's anchors and pointer positions back to a value. Presses and
 * drags go through UpdateDrag to Set, which clamps and stores the value, moves the handle and
 * raises onValueChanged if the visible value changed. The handle is laid out and measured against
 * its parent rect, so without a handle or a parent rect dragging has no effect.
 */
#include "engine/ui/scrollbar.h"

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

RectTransform* ContainerOf(RectTransform* handle) {
    if (!handle || !handle->parent()) return nullptr;
    return AsRect(handle->parent());
}
}  // namespace

RectTransform* Scrollbar::handleRect() const { return handleRect_.get(); }
void Scrollbar::set_handleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}
void Scrollbar::set_direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Scrollbar::value() const {
    float v = value_;
    // value_ keeps the unrounded number and snapping happens on reading: with 5 steps, 0.6 becomes
    // round(2.4) / 4 = 0.5. One step or none means no snapping, which also avoids dividing by
    // zero.
    if (numberOfSteps_ > 1) v = std::round(v * (numberOfSteps_ - 1)) / (numberOfSteps_ - 1);
    return v;
}

void Scrollbar::set_size(float s) {
    size_ = Mathf::Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(int n) {
    numberOfSteps_ = n < 0 ? 0 : n;
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    float before = value();
    value_ = Mathf::Clamp01(v);
    UpdateVisuals();
    // Compares snapped values, so with 5 steps going from 0.30 to 0.35 stays at 0.25 and raises
    // nothing.
    if (notify && before != value()) onValueChanged.Invoke(value());
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect_.get();
    if (!h) return;
    int a = axis();
    // The handle travels over the part of the bar it doesn't cover. Value 0.25 with size 0.2 gives
    // 0.2, so the anchors are 0.2..0.4, or 0.6..0.8 when reversed. Anchors on the other axis are
    // kept.
    float movement = Mathf::Clamp01(value()) * (1 - size_);
    Vector2 mn = h->anchorMin(), mx = h->anchorMax();
    if (reversed()) {
        SetAxis(mn, a, 1 - movement - size_);
        SetAxis(mx, a, 1 - movement);
    } else {
        SetAxis(mn, a, movement);
        SetAxis(mx, a, movement + size_);
    }
    h->set_anchorMin(mn);
    h->set_anchorMax(mx);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}
void Scrollbar::OnRectTransformDimensionsChange() { UpdateVisuals(); }

void Scrollbar::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    RectTransform* h = handleRect_.get();
    // Cleared first, so that a press beside the handle doesn't reuse the previous grab point.
    offset_ = {};
    // Grabbing the handle keeps it under the pointer where it was taken; pressing the bar beside
    // it brings the handle's centre there.
    if (h && RectTransformUtility::RectangleContainsScreenPoint(*h, eventData.position, eventData.enterEventCamera())) {
        Vector2 local;
        if (RectTransformUtility::ScreenPointToLocalPointInRectangle(*h, eventData.position,
                                                                     eventData.pressEventCamera(), local))
            offset_ = local - h->rect().center();
        return;
    }
    UpdateDrag(eventData);
}

// Lets the handle follow the pointer without a minimum drag distance.
void Scrollbar::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(PointerEventData& eventData) {
    RectTransform* h = handleRect_.get();
    RectTransform* container = ContainerOf(h);
    if (!container) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    int a = axis();
    Rect r = container->rect();
    float length = Axis(r.size(), a);
    float handleLength = length * size_;
    float remaining = length - handleLength;
    // A handle that fills the bar has nowhere to go, and the division below needs a length above
    // zero.
    if (remaining <= 0) return;
    // Where the handle's near edge should be, from the start of the bar. On a bar of 100 with size
    // 0.2, a pointer at 50 with no grab offset gives 50 - 10 = 40, and 40 / 80 is 0.5. Set clamps
    // results outside 0..1.
    float p = Axis(local, a) - Axis(r.position(), a) - handleLength * 0.5f - Axis(offset_, a);
    float v = p / remaining;
    set_value(reversed() ? 1 - v : v);
}

}  // namespace engine::ui
