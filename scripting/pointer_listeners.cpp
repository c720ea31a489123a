/*
 * Receives pointer events from the event system and either calls script functions or sends the
 * event on to another object. Script setters reach one listener component per event, whose handler
 * ends in OnFunc; TouchTriggerUtility raises delegate slots instead. RepeatPressEventTrigger turns
 * a held press into repeated events from Update, and PassClickEvent raycasts again to find the
 * next object under the pointer. The registration functions at the end make these types known to
 * the engine and to a script state.
 */
#include "scripting/pointer_listeners.h"

#include <mutex>
#include <stdexcept>
#include <vector>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"

namespace hall {

namespace ui = engine::ui;

// Without a live function the event is dropped silently. The script gets shared ownership of the
// event data, so the record outlives this call if the script keeps it.
void BaseEventListener::OnFunc(ui::PointerEventData& eventData) {
    if (!func.IsAlive()) return;
    func.Call(transform(), std::static_pointer_cast<ui::PointerEventData>(eventData.shared_from_this()));
}

// Remembers both the widget and the fact that there was one, because an empty selectable_ alone
// cannot tell "never had one" from "destroyed since". A Selectable added after Awake is not taken
// into account.
void OnClickFunc::Awake() {
    auto* s = gameObject()->GetComponent<ui::Selectable>();
    selectable_ = s;
    hadSelectable_ = s != nullptr;
}

void OnClickFunc::OnPointerClick(ui::PointerEventData& eventData) {
    // A click that ends a drag is not a click for the script.
    if (eventData.dragging) return;
    if (hadSelectable_) {
        // A widget found at creation and destroyed since lets nothing through.
        ui::Selectable* s = selectable_.get();
        if (!s || !s->enabled() || !s->interactable()) return;
    }
    OnFunc(eventData);
}

void OnMoveFunc::OnDrag(ui::PointerEventData& d) {
    engine::Camera* cam = d.pressEventCamera();
    if (!cam) return;
    // Where the pointer was at the previous event: position (110, 50) with delta (10, 0) gives
    // (100, 50). The object moves by the world distance between the two points, so it keeps its
    // offset from the pointer instead of jumping to it.
    engine::Vector2 before = d.position - d.delta;
    engine::Vector3 p0 = cam->ScreenToWorldPoint({before.x, before.y, 0});
    engine::Vector3 p1 = cam->ScreenToWorldPoint({d.position.x, d.position.y, 0});
    transform()->set_position(transform()->position() + (p1 - p0));
    // Called after the move, so the script sees the new position.
    OnFunc(d);
}

// Reuses an existing component, so repeated calls for one object share the same slots. A null
// transform throws rather than returning null.
TouchTriggerUtility* TouchTriggerUtility::Get(engine::Transform* trans) {
    if (!trans) throw std::invalid_argument("TouchTriggerUtility.Get: the transform is nil or destroyed");
    auto* t = trans->gameObject()->GetComponent<TouchTriggerUtility>();
    return t ? t : trans->gameObject()->AddComponent<TouchTriggerUtility>();
}

// Fires at most once per frame and does not catch up on missed intervals. With interval 0.1 and a
// press at 2.0, a frame at 2.05 does nothing, one at 2.12 fires, and the next has to come after
// 2.22.
void RepeatPressEventTrigger::Update() {
    if (!isPointDown) return;
    float now = engine::Time::time();
    if (now - lastInvokeTime > interval) {
        m_OnLongpress.Invoke();
        lastInvokeTime = now;
    }
}

void RepeatPressEventTrigger::OnPointerDown(ui::PointerEventData&) {
    isPointDown = true;
    // Starts the wait at the press, so the first repeat comes only after a full interval.
    lastInvokeTime = engine::Time::time();
}

void RepeatPressEventTrigger::OnPointerUp(ui::PointerEventData&) {
    isPointDown = false;
    m_OnMoveexit.Invoke();
}

// Leaving the object ends the repeat like a release. isPointDown is not checked, so the event is
// raised for an unpressed pointer too.
void RepeatPressEventTrigger::OnPointerExit(ui::PointerEventData&) {
    isPointDown = false;
    m_OnMoveexit.Invoke();
}

// Sends the event to the first live hit that is not the object currently under the pointer: hits
// A, B, C with A current give B. The search ends there whether or not B handles the event.
template <class H>
void PassClickEvent::PassOn(ui::PointerEventData& data, ui::EventFunction<H> fn) {
    ui::EventSystem* es = ui::EventSystem::current();
    if (!es) return;
    std::vector<ui::RaycastResult> hits;
    es->RaycastAll(data, hits);
    engine::GameObject* current = data.pointerCurrentRaycast.gameObject.get();
    for (const auto& hit : hits) {
        engine::GameObject* go = hit.gameObject.get();
        if (!go || go == current) continue;
        ui::ExecuteEvents::Execute(go, data, fn);
        return;
    }
}

void PassClickEvent::OnPointerDown(ui::PointerEventData& d) { PassOn(d, ui::ExecuteEvents::pointerDownHandler); }
void PassClickEvent::OnPointerUp(ui::PointerEventData& d) { PassOn(d, ui::ExecuteEvents::pointerUpHandler); }

void PassClickEvent::OnPointerClick(ui::PointerEventData& d) {
    m_eventData = std::make_shared<ui::PointerEventData>(d);
    // Delayed, so the passed click is sent after the current dispatch has returned.
    StartRoutine(PassLater());
}

engine::Routine PassClickEvent::PassLater() {
    co_await engine::WaitForSeconds{0.01f};
    pass();
}

// Also reachable as the message "pass", hence the check for a click that never came. The local
// pointer keeps the data alive if a handler replaces m_eventData meanwhile.
void PassClickEvent::pass() {
    std::shared_ptr<ui::PointerEventData> data = m_eventData;
    if (!data) return;
    PassOn(*data, ui::ExecuteEvents::submitHandler);
    // Raycasts anew, so if the submit handler removed its target, the click may land on a
    // different object.
    PassOn(*data, ui::ExecuteEvents::pointerClickHandler);
}

// Types are registered once per process, while RegisterPointerListeners binds classes for the
// state it is given; calling it for a second state is therefore fine.
void RegisterPointerListenerTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& r = engine::TypeRegistry::Instance();
        r.Register<BaseEventListener>("BaseEventListener").base<engine::Behaviour>().abstract();
        r.Register<OnClickFunc>("OnClickFunc").base<BaseEventListener>();
        r.Register<OnDownFunc>("OnDownFunc").base<BaseEventListener>();
        r.Register<OnUpFunc>("OnUpFunc").base<BaseEventListener>();
        r.Register<OnExitFunc>("OnExitFunc").base<BaseEventListener>();
        r.Register<OnDragFunc>("OnDragFunc").base<BaseEventListener>();
        r.Register<OnBeginDragFunc>("OnBeginDragFunc").base<BaseEventListener>();
        r.Register<OnEndDragFunc>("OnEndDragFunc").base<BaseEventListener>();
        r.Register<OnMoveFunc>("OnMoveFunc").base<BaseEventListener>();
        r.Register<PointerEventListener>("PointerEventListener").base<engine::Behaviour>();
        r.Register<TouchTriggerUtility>("TouchTriggerUtility").base<engine::Behaviour>();
        r.Register<RepeatPressEventTrigger>("RepeatPressEventTrigger")
            .base<engine::Behaviour>()
            .field("interval", &RepeatPressEventTrigger::interval);
        r.Register<PassClickEvent>("PassClickEvent").base<engine::Behaviour>().message("pass", &PassClickEvent::pass);
    });
}

void RegisterPointerListeners(lua::State& s) {
    RegisterPointerListenerTypes();
    using P = PointerEventListener;
    using F = lua::Function;
    lua::ClassBuilder<P>(s, "PointerEventListener")
        .base<engine::Behaviour>()
        .setOnly("onClick", [](P& p, F f) { p.set_onClick(std::move(f)); })
        .setOnly("onDown", [](P& p, F f) { p.set_onDown(std::move(f)); })
        .setOnly("onUp", [](P& p, F f) { p.set_onUp(std::move(f)); })
        .setOnly("onExit", [](P& p, F f) { p.set_onExit(std::move(f)); })
        .setOnly("onDrag", [](P& p, F f) { p.set_onDrag(std::move(f)); })
        .setOnly("onBeginDrag", [](P& p, F f) { p.set_onBeginDrag(std::move(f)); })
        .setOnly("onEndDrag", [](P& p, F f) { p.set_onEndDrag(std::move(f)); })
        .setOnly("onMove", [](P& p, F f) { p.set_onMove(std::move(f)); });
    using T = TouchTriggerUtility;
    lua::ClassBuilder<T>(s, "TouchTriggerUtility")
        .base<engine::Behaviour>()
        .staticFunc("Get", [](engine::Transform* t) { return T::Get(t); })
        .prop("onClick", &T::onClick)
        .prop("onDown", &T::onDown)
        .prop("onUp", &T::onUp)
        .prop("onEnter", &T::onEnter)
        .prop("onExit", &T::onExit)
        .prop("onDrag", &T::onDrag);
}

}  // namespace hall
