/*
 * Holds the slider's state and leads the ways of changing the value into the private Set: the
 * plain setters pass it a number, and the normalised one first maps 0..1 onto the range. The
 * direction is read through two small helpers, one for the axis and one for the sense, so drawing
 * and pointer code need no case for each of the four directions.
 */
#pragma once
// Slider: a value between `minValue` and `maxValue` (whole numbers when asked) shown by a fill
// and a handle. Pressing or dragging on the slider sets the value under the pointer; every change
// raises `onValueChanged`, unless it was set without notification.
#include "engine/core/object.h"
#include "engine/ui/engine_event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class RectTransform;

class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using SliderEvent = EngineEvent<float>;

    RectTransform* fillRect() const;
    void set_fillRect(RectTransform* r);
    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* r);
    Direction direction() const { return direction_; }
    void set_direction(Direction d);

    float minValue() const { return minValue_; }
    void set_minValue(float v);
    float maxValue() const { return maxValue_; }
    void set_maxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void set_wholeNumbers(bool on);

    float value() const;
    void set_value(float v) { Set(v, true); }
    // The fill and the handle still move; just the event is left out.
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    // A range of 0 to 10 turns 0.34 into 3.4, which Set then rounds to 3 if whole numbers are on.
    void set_normalizedValue(float v) { set_value(minValue_ + (maxValue_ - minValue_) * Mathf::Clamp01(v)); }

    SliderEvent onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

private:
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(PointerEventData& eventData);

    // Either may be null: UpdateVisuals skips a missing one, and dragging needs at least one of
    // them.
    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    // Written only by Set, after clamping; the initial 0 fits the default range.
    float value_ = 0;
};

}  // namespace engine::ui
