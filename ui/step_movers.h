#pragma once
// Strips that slide by one item width: ScrollViewMove on button presses, BannerMove after a drag
// (on to the next item, or back when the drag went less than half an item). ScrollViewDragEx is
// a scroll view that takes drag steps only over its own graphics.
#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/scroll_rect.h"

namespace hall {

class ScrollViewMove : public engine::Behaviour {
public:
    float moveSpeed = 3;
    engine::Ref<engine::GameObject> moveItem;
    engine::Ref<engine::Transform> obj;

    void Start() override;
    void Update() override;
    void MoveRight() { Begin(true); }
    void MoveLeft() { Begin(false); }
    bool isMoving() const { return isMoving_; }

private:
    void Begin(bool right);

    bool isMove_ = false, isRight_ = false, isLeft_ = false, isMoving_ = false;
    float moveTime_ = 0;
    float distance_ = 0;
    engine::Vector3 startPosition_;
};

class BannerMove : public engine::Behaviour, public engine::ui::IBeginDragHandler, public engine::ui::IEndDragHandler {
public:
    engine::Ref<engine::GameObject> moveItem;
    engine::Ref<engine::Transform> obj;
    float moveSpeed = 5;

    void Start() override;
    void Update() override;
    void OnBeginDrag(engine::ui::PointerEventData& eventData) override;
    void OnEndDrag(engine::ui::PointerEventData& eventData) override;
    // Where the strip is heading: signed slide length (right positive) and whether it runs.
    float slide() const { return isRight_ ? distance_ : -distance_; }
    bool sliding() const { return canMove_; }

private:
    float stratPosition_ = 0, endPosition_ = 0;
    bool canMove_ = false;
    float distance_ = 0, moveTime_ = 0;
    float itemWitgh_ = 0;
    bool isRight_ = false;
    engine::Vector3 objstartPosition_;
};

class ScrollViewDragEx : public engine::ui::ScrollRect {
public:
    void OnDrag(engine::ui::PointerEventData& eventData) override;
};

void BindScrollViewMove(lua::State& s);

}  // namespace hall
