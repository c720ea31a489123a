/*
 * Both strips work in two stages: an event records the start position, direction and length of a
 * slide, and Update then interpolates between the two fixed ends until moveTime_ reaches 1. The
 * item width is measured once in Start, so the item has to be set and laid out by then. BannerMove
 * does not move the strip during the drag; it only adds the closing slide.
 */
#include "ui/step_movers.h"

#include <cmath>

#include "binding/lua.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace hall {

using engine::Mathf;
namespace ui = engine::ui;

namespace {
float WidthOf(engine::GameObject* go) {
    auto* r = go ? ui::AsRect(go->transform()) : nullptr;
    return r ? r->rect().width : 0;
}
}  // namespace

void ScrollViewMove::Start() {
    isMove_ = false;
    distance_ = WidthOf(moveItem.get());
    if (!obj) obj = transform()->Find("Container");
}

void ScrollViewMove::Begin(bool right) {
    // A request during a slide is dropped, not queued, so startPosition_ stays the place where the
    // running slide began.
    if (isMoving_ || !obj) return;
    startPosition_ = obj->localPosition();
    moveTime_ = engine::Time::deltaTime();
    isMove_ = isMoving_ = true;
    isRight_ = right;
    isLeft_ = !right;
}

void ScrollViewMove::Update() {
    engine::Transform* t = obj.get();
    if (!isMove_ || !t) return;
    // Capped at 1 so that the last step lands exactly on the end position; at moveSpeed 3 a slide
    // takes about a third of a second.
    moveTime_ = std::min(moveTime_ + engine::Time::deltaTime() * moveSpeed, 1.0f);
    engine::Vector3 p = t->localPosition();
    p.x = Mathf::Lerp(startPosition_.x, startPosition_.x + (isRight_ ? -distance_ : distance_), moveTime_);
    t->set_localPosition(p);
    if (moveTime_ >= 1) isMove_ = isMoving_ = isRight_ = isLeft_ = false;
}

void BannerMove::Start() {
    if (!obj) obj = transform()->Find("Container");
    itemWitgh_ = WidthOf(moveItem.get());
    canMove_ = false;
}

void BannerMove::OnBeginDrag(ui::PointerEventData& eventData) {
    canMove_ = false;
    // A drag that interrupts a slide starts the next slide from its beginning.
    moveTime_ = 0;
    stratPosition_ = eventData.position.x;
}

void BannerMove::OnEndDrag(ui::PointerEventData& eventData) {
    engine::Transform* t = obj.get();
    if (!t || itemWitgh_ <= 0) return;
    objstartPosition_ = t->localPosition();
    endPosition_ = eventData.position.x;
    // Whole items dragged past need no correction, so only the remainder counts, and fmod keeps
    // its sign. With items 200 wide, a drag of +130 slides 70 further right, +50 slides 50 back,
    // and -330 leaves -130, which slides 70 further left.
    float b = std::fmod(endPosition_ - stratPosition_, itemWitgh_);
    const float half = itemWitgh_ / 2;
    if (b > 0) {
        isRight_ = true;
        distance_ = std::abs(b) <= half ? -b : itemWitgh_ - std::abs(b);
    } else {
        isRight_ = false;
        distance_ = std::abs(b) < half ? b : itemWitgh_ - std::abs(b);
    }
    canMove_ = true;
}

void BannerMove::Update() {
    engine::Transform* t = obj.get();
    if (!canMove_ || !t) return;
    moveTime_ = std::min(moveTime_ + engine::Time::deltaTime() * moveSpeed, 1.0f);
    engine::Vector3 p = t->localPosition();
    float target = isRight_ ? objstartPosition_.x + distance_ : objstartPosition_.x - distance_;
    p.x = Mathf::Lerp(objstartPosition_.x, target, moveTime_);
    t->set_localPosition(p);
    if (moveTime_ >= 1) {
        canMove_ = false;
        moveTime_ = 0;
    }
}

void ScrollViewDragEx::OnDrag(ui::PointerEventData& eventData) {
    engine::GameObject* under = eventData.pointerCurrentRaycast.gameObject.get();
    if (!under) return;
    for (ui::Graphic* g : gameObject()->GetComponentsInChildren<ui::Graphic>(false))
        if (g->gameObject() == under) {
            // Leaving after the first match passes the step on once, even if the object under the
            // pointer has several graphics.
            ScrollRect::OnDrag(eventData);
            return;
        }
}

void BindScrollViewMove(lua::State& s) {
    using M = ScrollViewMove;
    // The width is taken in Start, so a script that sets moveItem later does not change the length
    // of a slide.
    lua::ClassBuilder<M>(s, "ScrollViewMove")
        .base<engine::Behaviour>()
        .func("MoveRight", [](M& m) { m.MoveRight(); })
        .func("MoveLeft", [](M& m) { m.MoveLeft(); })
        .prop("moveSpeed", &M::moveSpeed)
        .prop(
            "moveItem", [](M& m) { return m.moveItem.get(); }, [](M& m, engine::GameObject* go) { m.moveItem = go; });
}

}  // namespace hall
