/*
 * Polls mouse, touches and keys once per frame and turns them into events on GameObjects. Process
 * sends the selected object its update event first, then runs the touches or, when there are none,
 * the mouse, and ends with move, submit and cancel. Each finger and mouse button has a
 * PointerEventData in pointerData_ that lasts between frames and carries press, drag target, click
 * count and hovered objects from one step to the next. A record needs its position and raycast
 * filled in before the press, move and drag steps, which run in that order.
 */
#include "engine/ui/input_module.h"

#include <cmath>

#include "engine/core/input.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace engine::ui {

// ---- BaseInputModule ----

EventSystem* BaseInputModule::eventSystem() const {
    GameObject* go = gameObject();
    return go ? go->GetComponent<EventSystem>() : nullptr;
}

void BaseInputModule::OnEnable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

void BaseInputModule::OnDisable() {
    if (EventSystem* es = eventSystem()) es->UpdateModules();
}

// The order of the list decides: the first candidate that still has an object wins, and an empty
// result means the pointer is over nothing.
RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
    for (const auto& r : candidates)
        if (r.gameObject.get()) return r;
    return {};
}

// Lengths are compared squared to avoid a root. The longer axis decides and a tie goes to the
// vertical one: (1, 1) with a dead zone of 0.6 passes, since 2 is not below 0.36, and gives Up.
MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
    if (Vector2(x, y).sqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
    if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
    return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

// Checks each ancestor of a, starting with a itself, against the whole parent chain of b, so the
// first match is the deepest shared object. That can be a or b when one contains the other;
// separate hierarchies give null.
GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
    if (!IsAlive(a) || !IsAlive(b)) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}

// Sends exits and enters only for the part of the hierarchy that changes. Going from Panel/A/Icon
// to Panel/B, Icon and A hear an exit, B hears an enter, and Panel hears nothing because it is the
// common root.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
    if (!IsAlive(newEnterTarget) || !data.pointerEnter.get()) {
        // Leaving everything (or entering from nowhere): every hovered object hears its exit.
        std::vector<Ref<GameObject>> left;
        // The list is taken out of the record before any handler runs, so a handler that changes
        // data.hovered cannot disturb the loop.
        left.swap(data.hovered);
        for (auto& h : left) ExecuteEvents::Execute(h.get(), data, ExecuteEvents::pointerExitHandler);
        if (!IsAlive(newEnterTarget)) {
            data.pointerEnter.reset();
            return;
        }
    }
    // ProcessMove comes here every frame, so a pointer resting on the same object must end here
    // without events.
    if (data.pointerEnter.get() == newEnterTarget) return;

    Ref<GameObject> target(newEnterTarget);
    Ref<GameObject> commonRoot(FindCommonRoot(data.pointerEnter.get(), newEnterTarget));
    // Exit from the old object up to (not including) the common root.
    if (GameObject* old = data.pointerEnter.get()) {
        // The whole chain is collected before the first event, because a handler may reparent or
        // destroy objects and a walk over live parents would then go astray.
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = old->transform(); t; t = t->parent()) {
            if (commonRoot.get() && t->gameObject() == commonRoot.get()) break;
            chain.emplace_back(t->gameObject());
        }
        for (auto& g : chain) {
            ExecuteEvents::Execute(g.get(), data, ExecuteEvents::pointerExitHandler);
            auto& hv = data.hovered;
            for (auto it = hv.begin(); it != hv.end(); ++it)
                if (it->raw() == g.raw()) {
                    hv.erase(it);
                    break;
                }
        }
    }
    // Set between the exits and the enters, so enter handlers already see the new object in the
    // record.
    data.pointerEnter = target;
    // Enter from the new object up to the common root.
    if (GameObject* now = target.get()) {
        std::vector<Ref<GameObject>> chain;
        for (Transform* t = now->transform(); t; t = t->parent()) {
            // Without a common root the walk runs up to the top, and every ancestor of the target
            // is entered.
            if (t->gameObject() == commonRoot.get()) break;
            chain.emplace_back(t->gameObject());
        }
        for (auto& g : chain) {
            if (!g.get()) continue;
            ExecuteEvents::Execute(g.get(), data, ExecuteEvents::pointerEnterHandler);
            data.hovered.push_back(g);
        }
    }
}

// One object is reused for all calls. Each call resets it, so a caller must read used() before
// anything asks for the data again.
BaseEventData& BaseInputModule::GetBaseEventData() {
    if (!baseEventData_) baseEventData_ = std::make_shared<BaseEventData>(eventSystem());
    baseEventData_->Reset();
    return *baseEventData_;
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float deadZone) {
    if (!axisEventData_) axisEventData_ = std::make_shared<AxisEventData>(eventSystem());
    axisEventData_->Reset();
    axisEventData_->moveVector = {x, y};
    axisEventData_->moveDir = DetermineMoveDirection(x, y, deadZone);
    return *axisEventData_;
}

// ---- StandaloneInputModule ----

namespace {
bool SubmitDown() { return Input::GetKeyDown(KeyCode::Return); }
bool CancelDown() { return Input::GetKeyDown(KeyCode::Escape); }
bool MovePressedThisFrame() {
    return Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::RightArrow) ||
           Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::DownArrow);
}
// Opposite keys cancel out: Left and Right held together give x = 0, which the move step treats as
// no key held.
Vector2 RawMoveVector() {
    Vector2 v;
    if (Input::GetKey(KeyCode::RightArrow)) v.x += 1;
    if (Input::GetKey(KeyCode::LeftArrow)) v.x -= 1;
    if (Input::GetKey(KeyCode::UpArrow)) v.y += 1;
    if (Input::GetKey(KeyCode::DownArrow)) v.y -= 1;
    return v;
}
// The distance is compared squared and the limit itself counts: with a threshold of 10, a pointer
// moved by (6, 8) gives 100 >= 100 and starts the drag.
bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold) {
    if (!useDragThreshold) return true;
    return (pressPos - currentPos).sqrMagnitude() >= threshold * threshold;
}
}  // namespace

// A button that goes down and up within one frame needs its own state, otherwise one half of a
// quick click would be lost.
FramePressState StandaloneInputModule::StateForMouseButton(int button) {
    bool pressed = Input::GetMouseButtonDown(button);
    bool released = Input::GetMouseButtonUp(button);
    if (pressed && released) return FramePressState::PressedAndReleased;
    if (pressed) return FramePressState::Pressed;
    if (released) return FramePressState::Released;
    return FramePressState::NotChanged;
}

PointerEventData& StandaloneInputModule::GetPointerData(int id, bool& created) {
    auto& slot = pointerData_[id];
    created = !slot;
    if (created) {
        slot = std::make_shared<PointerEventData>(eventSystem());
        slot->pointerId = id;
    }
    return *slot;
}

// The record is moved to retired_, not destroyed, because callers further up may still hold a
// reference to it. Process frees it at the start of the next frame.
void StandaloneInputModule::RemovePointerData(int id) {
    auto it = pointerData_.find(id);
    if (it == pointerData_.end()) return;
    retired_.push_back(std::move(it->second));
    pointerData_.erase(it);
}

PointerEventData* StandaloneInputModule::GetLastPointerEventData(int pointerId) const {
    auto it = pointerData_.find(pointerId);
    return it == pointerData_.end() ? nullptr : it->second.get();
}

// A pointer without a record, such as a finger already lifted, is over nothing; asking does not
// create a record.
bool StandaloneInputModule::IsPointerOverGameObject(int pointerId) const {
    PointerEventData* d = GetLastPointerEventData(pointerId);
    return d && d->pointerEnter.get() != nullptr;
}

void StandaloneInputModule::ActivateModule() {
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* toSelect = es->currentSelectedGameObject();
    if (!toSelect) toSelect = es->firstSelectedGameObject();
    es->SetSelectedGameObject(toSelect, &GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule() { ClearSelection(); }

void StandaloneInputModule::ClearSelection() {
    // Pointers leave what they were over; the selection goes.
    std::vector<int> ids;
    // Exit handlers may change pointerData_, so the loop runs over copied ids and looks each one
    // up again instead of holding an iterator across the events.
    for (auto& [id, data] : pointerData_) ids.push_back(id);
    for (int id : ids) {
        auto it = pointerData_.find(id);
        if (it != pointerData_.end()) HandlePointerExitAndEnter(*it->second, nullptr);
    }
    // The records may be in use by the frame being processed: they go at the next one.
    for (auto& [id, data] : pointerData_) retired_.push_back(std::move(data));
    pointerData_.clear();
    if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, &GetBaseEventData());
}

void StandaloneInputModule::Process() {
    retired_.clear();
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (!ProcessTouchEvents()) ProcessMouseEvent();
    EventSystem* es = eventSystem();
    if (es && es->sendNavigationEvents()) {
        // An object that used its update event keeps the frame's keys to itself: neither move nor
        // submit follows. A used move likewise holds back submit and cancel.
        if (!usedEvent) usedEvent |= SendMoveEventToSelectedObject();
        if (!usedEvent) SendSubmitEventToSelectedObject();
    }
}

bool StandaloneInputModule::ProcessTouchEvents() {
    const auto& touches = Input::touches();
    if (touches.empty()) return false;
    EventSystem* es = eventSystem();
    // A copy: handlers may inject input for the next frame.
    std::vector<Touch> frame(touches.begin(), touches.end());
    for (const Touch& touch : frame) {
        bool created = false;
        PointerEventData& data = GetPointerData(touch.fingerId, created);
        data.Reset();
        // A finger without a record counts as pressed in any phase, for example one still down
        // after ClearSelection dropped its record.
        bool pressed = created || touch.phase == TouchPhase::Began;
        bool released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
        if (created) data.position = touch.position;
        data.delta = pressed ? Vector2{} : touch.position - data.position;
        data.position = touch.position;
        data.button = InputButton::Left;
        data.scrollDelta = {};
        // A cancelled touch gets an empty raycast, so its release is matched against no object.
        if (touch.phase == TouchPhase::Canceled || !es) {
            data.pointerCurrentRaycast.Clear();
        } else {
            es->RaycastAll(data, raycastResultCache_);
            data.pointerCurrentRaycast = FindFirstRaycast(raycastResultCache_);
            raycastResultCache_.clear();
        }
        ProcessPress(data, pressed, released, true);
        // The release has already sent the exits; a move step after it would enter the object
        // under the lifted finger again.
        if (!released) {
            ProcessMove(data);
            ProcessDrag(data);
        } else {
            RemovePointerData(touch.fingerId);
        }
    }
    return true;
}

void StandaloneInputModule::ProcessMouseEvent() {
    EventSystem* es = eventSystem();
    Vector3 m = Input::mousePosition();
    Vector2 pos{m.x, m.y};
    bool created = false;
    PointerEventData& left = GetPointerData(kMouseLeftId, created);
    left.Reset();
    // A new record starts from the current position, so its first delta is zero and not a jump
    // from an old position.
    if (created || !mouseKnown_) lastMousePosition_ = pos;
    mouseKnown_ = true;
    left.delta = pos - lastMousePosition_;
    left.position = pos;
    lastMousePosition_ = pos;
    left.scrollDelta = Input::mouseScrollDelta();
    left.button = InputButton::Left;
    if (es) {
        es->RaycastAll(left, raycastResultCache_);
        left.pointerCurrentRaycast = FindFirstRaycast(raycastResultCache_);
        raycastResultCache_.clear();
    } else {
        left.pointerCurrentRaycast.Clear();
    }
    // The other buttons see what the left one sees.
    auto copyInto = [&](int id, InputButton button) -> PointerEventData& {
        bool c = false;
        PointerEventData& d = GetPointerData(id, c);
        d.Reset();
        d.position = left.position;
        d.delta = left.delta;
        d.scrollDelta = left.scrollDelta;
        d.pointerCurrentRaycast = left.pointerCurrentRaycast;
        d.pointerEnter = left.pointerEnter;
        d.button = button;
        return d;
    };
    PointerEventData& right = copyInto(kMouseRightId, InputButton::Right);
    PointerEventData& middle = copyInto(kMouseMiddleId, InputButton::Middle);

    ButtonState buttons[3] = {
        {&left, StateForMouseButton(0)}, {&right, StateForMouseButton(1)}, {&middle, StateForMouseButton(2)}};
    // Only the left button moves enter and exit; the others press and drag.
    ProcessPress(left, buttons[0].PressedThisFrame(), buttons[0].ReleasedThisFrame(), false);
    ProcessMove(left);
    ProcessDrag(left);
    for (int i = 1; i < 3; ++i) {
        ProcessPress(*buttons[i].data, buttons[i].PressedThisFrame(), buttons[i].ReleasedThisFrame(), false);
        ProcessDrag(*buttons[i].data);
    }

    // All three button records carry the scroll delta, but only the left one sends it, so a turn
    // of the wheel is reported once.
    if (left.IsScrolling()) {
        GameObject* over = left.pointerCurrentRaycast.gameObject.get();
        GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(over);
        ExecuteEvents::ExecuteHierarchy(handler, left, ExecuteEvents::scrollHandler);
    }
}

// Compares the object that would take the selection, not the one hit, so pressing a child of the
// selected object keeps the selection. This step only clears; it selects nothing itself.
void StandaloneInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& eventData) {
    EventSystem* es = eventSystem();
    if (!es) return;
    GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    // Pressing something that cannot be selected clears the selection.
    if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &eventData);
}

void StandaloneInputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
    Ref<GameObject> currentOver = data.pointerCurrentRaycast.gameObject;
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = {};
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(currentOver.get(), data);
        // A finger does not hover before it lands, so the enter is sent here, ahead of pointer
        // down. The mouse gets its enter from ProcessMove.
        if (touch && data.pointerEnter.get() != currentOver.get()) HandlePointerExitAndEnter(data, currentOver.get());

        Ref<GameObject> newPressed(
            ExecuteEvents::ExecuteHierarchy(currentOver.get(), data, ExecuteEvents::pointerDownHandler));
        Ref<GameObject> newClick(ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver.get()));
        // When nothing takes pointer down, the click handler stands in as the pressed object, so
        // it still gets pointer up and counts repeated clicks.
        if (!newPressed.get()) newPressed = newClick;

        float time = Time::unscaledTime();
        if (newPressed.get() && newPressed.get() == data.lastPress()) {
            float diff = time - data.clickTime;
            // Presses on the same object at 1.0 s and 1.2 s count 1, then 2; another at 1.6 s is
            // 0.4 s later and starts again at 1. The time is measured from press to press.
            data.clickCount = diff < 0.3f ? data.clickCount + 1 : 1;
        } else {
            data.clickCount = 1;
        }
        data.set_pointerPress(newPressed.get());
        data.rawPointerPress = currentOver;
        data.pointerClick = newClick;
        data.clickTime = time;

        // The drag target is fixed at the press and stays the same wherever the pointer goes. It
        // is told now, after useDragThreshold was set, so its handler can still turn the threshold
        // off for this press.
        data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOver.get());
        if (GameObject* drag = data.pointerDrag.get())
            ExecuteEvents::Execute(drag, data, ExecuteEvents::initializePotentialDrag);
    }
    if (released) Release(data, data.pointerCurrentRaycast.gameObject.get(), touch);
}

// The order is pointer up, click, drop, end drag. Drop and end drag depend on dragging and
// pointerDrag, so those two are cleared only after both have gone out.
void StandaloneInputModule::Release(PointerEventData& data, GameObject* currentOverGo, bool touch) {
    Ref<GameObject> currentOver(currentOverGo);
    ExecuteEvents::Execute(data.pointerPress(), data, ExecuteEvents::pointerUpHandler);

    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOver.get());
    GameObject* pressedClick = data.pointerClick.get();
    // A click after a drag of the same object still comes, with `dragging` set, so handlers
    // can tell the two apart.
    if (pressedClick && pressedClick == clickHandler && data.eligibleForClick)
        ExecuteEvents::Execute(pressedClick, data, ExecuteEvents::pointerClickHandler);
    if (data.pointerDrag.get() && data.dragging)
        ExecuteEvents::ExecuteHierarchy(currentOver.get(), data, ExecuteEvents::dropHandler);

    data.eligibleForClick = false;
    data.set_pointerPress(nullptr);
    data.rawPointerPress.reset();
    data.pointerClick.reset();

    if (data.pointerDrag.get() && data.dragging)
        ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::endDragHandler);
    data.dragging = false;
    data.pointerDrag.reset();

    if (touch) {
        // A lifted finger is over nothing.
        HandlePointerExitAndEnter(data, nullptr);
    } else if (currentOver.get() != data.pointerEnter.get()) {
        // The press held enter and exit back; settle them now.
        HandlePointerExitAndEnter(data, nullptr);
        // Since the record was emptied first, shared parents also hear an exit and a new enter,
        // unlike in a plain move between two children.
        HandlePointerExitAndEnter(data, currentOver.get());
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& data) {
    HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& data) {
    if (!data.IsPointerMoving() || !data.pointerDrag.get()) return;
    EventSystem* es = eventSystem();
    float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 0.0f;
    if (!data.dragging && ShouldStartDrag(data.pressPosition, data.position, threshold, data.useDragThreshold)) {
        // The begin event goes out before dragging is set, so its handler still sees false; the
        // first drag event follows in the same frame.
        ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::beginDragHandler);
        data.dragging = true;
    }
    if (!data.dragging) return;
    // A drag takes the press over: the pressed object hears its release, and no click follows.
    if (data.pointerPress() != data.pointerDrag.get()) {
        // Reached when the drag belongs to another object, such as a list around a pressed button.
        // If one object takes both, the press is kept and a click can still follow.
        ExecuteEvents::Execute(data.pointerPress(), data, ExecuteEvents::pointerUpHandler);
        data.eligibleForClick = false;
        data.set_pointerPress(nullptr);
        data.rawPointerPress.reset();
    }
    ExecuteEvents::Execute(data.pointerDrag.get(), data, ExecuteEvents::dragHandler);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    ExecuteEvents::Execute(selected, data, ExecuteEvents::updateSelectedHandler);
    return data.used();
}

bool StandaloneInputModule::SendMoveEventToSelectedObject() {
    float time = Time::unscaledTime();
    Vector2 movement = RawMoveVector();
    if (movement.sqrMagnitude() == 0) {
        consecutiveMoveCount_ = 0;
        return false;
    }
    // Directions are similar when less than 90 degrees apart: Right to Right+Up gives a dot
    // product of 1, Right to Up gives 0 and starts a new count.
    bool similarDir = Vector2::Dot(movement, lastMoveVector_) > 0;
    // A fresh key press skips the waiting. For a held key with, say, a delay of 0.5 s and 10
    // actions per second, moves come at 0, just after 0.5, and then about every 0.1 s.
    if (!MovePressedThisFrame()) {
        // Held keys repeat: the first repeat waits the delay, later ones the action rate.
        if (similarDir && consecutiveMoveCount_ == 1) {
            if (time <= prevActionTime_ + repeatDelay_) return false;
        } else if (time <= prevActionTime_ + 1.0f / inputActionsPerSecond_) {
            return false;
        }
    }
    AxisEventData& axis = GetAxisEventData(movement.x, movement.y, 0.6f);
    if (axis.moveDir != MoveDirection::None) {
        EventSystem* es = eventSystem();
        ExecuteEvents::Execute(es ? es->currentSelectedGameObject() : nullptr, axis, ExecuteEvents::moveHandler);
        // A new direction restarts the count, so it stands at 1 after its first move, which is
        // what selects the longer delay above.
        if (!similarDir) consecutiveMoveCount_ = 0;
        ++consecutiveMoveCount_;
        prevActionTime_ = time;
        lastMoveVector_ = movement;
    } else {
        consecutiveMoveCount_ = 0;
    }
    return axis.used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData& data = GetBaseEventData();
    // The selection is read once and held, so cancel goes to the same object even if the submit
    // handler selects another, and the reference is checked again if submit destroyed it.
    Ref<GameObject> keep(selected);
    if (SubmitDown()) ExecuteEvents::Execute(keep.get(), data, ExecuteEvents::submitHandler);
    if (CancelDown()) ExecuteEvents::Execute(keep.get(), data, ExecuteEvents::cancelHandler);
    return data.used();
}

}  // namespace engine::ui
