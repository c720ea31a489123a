#pragma once
// ScrollRect: moves its content under a viewport by dragging and the scroll wheel. Released
// content keeps moving with inertia; content dragged past its bounds is pulled back (elastic),
// held (clamped) or left (unrestricted). Normalised positions run 0..1 from left to right and
// from bottom to top; every change of the content's position or of its bounds raises
// `onValueChanged` with the normalised position, and scroll bars follow it both ways.
//
// The drag handlers are virtual so that a derived scroll view can decide which drags it takes;
// a scroll view that does not move along a drag's direction hands the drag to the next scroll
// view above it, so nested views scroll along their own axes.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/engine_event.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class RectTransform;
class Scrollbar;

class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    using ScrollRectEvent = EngineEvent<Vector2>;

    ScrollRect();
    ~ScrollRect() override;

    RectTransform* content() const;
    void set_content(RectTransform* c);
    // The visible area; the scroll view's own rect when unset.
    RectTransform* viewport() const;
    void set_viewport(RectTransform* v);
    RectTransform* viewRect() const;

    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds the pull-back takes, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 1.0f;
    // Hand drags that do not run along this view's axes on to the next scroll view above.
    bool passDragToParent = true;

    Scrollbar* horizontalScrollbar() const;
    void set_horizontalScrollbar(Scrollbar* s);
    Scrollbar* verticalScrollbar() const;
    void set_verticalScrollbar(Scrollbar* s);

    Vector2 velocity() const { return velocity_; }
    void set_velocity(Vector2 v) { velocity_ = v; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void set_normalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const;
    void set_horizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const;
    void set_verticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    ScrollRectEvent onValueChanged;

    void StopMovement() { velocity_ = {}; }
    // Moves the content by `delta` in one jump that an ongoing drag and the inertia carry
    // through: the drag's hold and the last reported position move along, so neither sees motion.
    void ShiftContent(Vector2 delta);
    // Re-reads the bounds and raises onValueChanged when the position moved since the last check.
    void Rebuild();

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

protected:
    void SetContentAnchoredPosition(Vector2 position);
    void SetNormalizedPosition(float value, int axis);

private:
    struct Box {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) * 0.5f; }
    };
    void UpdateBounds();
    Box ContentBoundsInView() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    float NormalizedFromBounds(int axis) const;
    void NotifyIfMoved();
    void UpdateScrollbars();
    void OnScrollbarValue(int axis, float value);
    bool TakesDrag(const PointerEventData& eventData) const;
    bool ForwardToParent(PointerEventData& eventData, int which);
    static float RubberDelta(float overStretching, float viewSize);

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    Ref<Scrollbar> horizontalScrollbar_;
    Ref<Scrollbar> verticalScrollbar_;
    Box viewBounds_{};
    Box contentBounds_{};
    Vector2 velocity_;
    bool dragging_ = false;
    bool forwarding_ = false;  // this drag went to a parent view
    Vector2 pointerStartLocalCursor_;
    Vector2 contentStartPosition_;
    Vector2 prevPosition_;
    Box prevContentBounds_{};
    Box prevViewBounds_{};
    bool notified_ = false;
    bool updatingScrollbars_ = false;
};

}  // namespace engine::ui
