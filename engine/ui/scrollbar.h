#pragma once
// Scrollbar: a handle that slides along its bar. `value` (0..1) is where the handle stands,
// `size` (0..1) how much of the bar it covers, `numberOfSteps` (above 1) snaps the value to even
// steps. Dragging the handle or pressing the bar moves it; every change of the value raises
// `onValueChanged`, unless it was set without notification.
#include "engine/core/object.h"
#include "engine/ui/engine_event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class RectTransform;

class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    using ScrollEvent = EngineEvent<float>;

    RectTransform* handleRect() const;
    void set_handleRect(RectTransform* r);
    Direction direction() const { return direction_; }
    void set_direction(Direction d);

    float value() const;
    void set_value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void set_size(float s);
    int numberOfSteps() const { return numberOfSteps_; }
    void set_numberOfSteps(int n);

    ScrollEvent onValueChanged;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

private:
    int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(PointerEventData& eventData);

    Ref<RectTransform> handleRect_;
    Direction direction_ = Direction::LeftToRight;
    float value_ = 0;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    Vector2 offset_;  // where the handle was grabbed, from its centre
};

}  // namespace engine::ui
