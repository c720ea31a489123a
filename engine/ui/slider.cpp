/*
 * Keeps a clamped number and mirrors it in the anchors of a fill and a handle. Changes of value
 * meet in Set, which clamps, compares, stores, moves the anchors and only then notifies, so
 * listeners see a slider that is already up to date. Pointer input goes the other way: UpdateDrag
 * turns a screen position into a fraction of a container's length and feeds it back through Set.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
void SetAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }
}  // namespace

RectTransform* Slider::fillRect() const { return fillRect_.get(); }
void Slider::set_fillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}
RectTransform* Slider::handleRect() const { return handleRect_.get(); }
void Slider::set_handleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}
void Slider::set_direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::set_minValue(float v) {
    minValue_ = v;
    Set(value_, true);
}
void Slider::set_maxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}
void Slider::set_wholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
}

// Orders the bounds first, so a range given backwards (minimum 10, maximum 0) still clamps to
// 0..10.
float Slider::ClampValue(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::value() const { return wholeNumbers_ ? std::round(value_) : value_; }

float Slider::normalizedValue() const {
    // Nearly equal bounds give 0 instead of a division by zero. A backwards range works too:
    // minimum 10, maximum 0 and value 2 give (2 - 10) / (0 - 10) = 0.8.
    if (Mathf::Approximately(minValue_, maxValue_)) return 0;
    return Mathf::Clamp01((value() - minValue_) / (maxValue_ - minValue_));
}

void Slider::Set(float v, bool notify) {
    float next = ClampValue(v);
    // A listener that writes back the value it was just given stops here instead of recursing.
    if (value_ == next) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

// At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, and both handle anchors sit at
// 0.25 or 0.75. Anchors on the other axis keep their values.
void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* f = fillRect_.get()) {
        Vector2 mn = f->anchorMin(), mx = f->anchorMax();
        if (reversed()) {
            SetAxis(mn, a, 1 - n);
            SetAxis(mx, a, 1);
        } else {
            SetAxis(mn, a, 0);
            SetAxis(mx, a, n);
        }
        f->set_anchorMin(mn);
        f->set_anchorMax(mx);
    }
    if (RectTransform* h = handleRect_.get()) {
        Vector2 mn = h->anchorMin(), mx = h->anchorMax();
        float at = reversed() ? 1 - n : n;
        SetAxis(mn, a, at);
        SetAxis(mx, a, at);
        h->set_anchorMin(mn);
        h->set_anchorMax(mx);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    // Set returns early when clamping changes nothing, so the anchors are written here in either
    // case.
    UpdateVisuals();
}
void Slider::OnRectTransformDimensionsChange() { UpdateVisuals(); }

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) { eventData.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActive() || !IsInteractable()) return;
    UpdateDrag(eventData);
}

void Slider::UpdateDrag(PointerEventData& eventData) {
    // Anchors are fractions of the parent, so the parent of the moving rect is the track to
    // measure against.
    RectTransform* moving = handleRect_ ? handleRect_.get() : fillRect_.get();
    if (!moving || !moving->parent()) return;
    RectTransform* container = AsRect(moving->parent());
    if (!container) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*container, eventData.position,
                                                                  eventData.pressEventCamera(), local))
        return;
    int a = axis();
    Rect r = container->rect();
    float length = Axis(r.size(), a);
    if (length <= 0) return;
    // With a container 200 long that starts at -100, a local position of 50 gives (50 + 100) / 200
    // = 0.75, or 0.25 when reversed.
    float n = Mathf::Clamp01((Axis(local, a) - Axis(r.position(), a)) / length);
    set_normalizedValue(reversed() ? 1 - n : n);
}

}  // namespace engine::ui
