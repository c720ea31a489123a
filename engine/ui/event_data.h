#pragma once
// What the event system hands to handlers: the base record (used flag, the selection), pointer
// records kept per pointer across frames by the input module, and the axis record of a move.
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace engine::ui {

class BaseInputModule;
class BaseRaycaster;
class EventSystem;

// One hit of a raycaster. Raycasters fill depth, sorting layer and order; the event system sorts
// hits front first across raycasters.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<BaseRaycaster> module;
    float distance = 0;
    float index = 0;  // place in its raycaster's own list
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    Vector3 worldPosition;
    Vector3 worldNormal;
    Vector2 screenPosition;
    int displayIndex = 0;

    bool isValid() const;
    void Clear() { *this = RaycastResult{}; }
};

// Records live in shared ownership so scripts can hold one past the call that handed it over.
class BaseEventData : public std::enable_shared_from_this<BaseEventData> {
public:
    explicit BaseEventData(EventSystem* eventSystem);
    virtual ~BaseEventData() = default;

    bool used() const { return used_; }
    void Use() { used_ = true; }
    void Reset() { used_ = false; }

    EventSystem* eventSystem() const;
    BaseInputModule* currentInputModule() const;
    // The event system's selection.
    GameObject* selectedObject() const;
    void set_selectedObject(GameObject* go);

private:
    Ref<EventSystem> eventSystem_;
    bool used_ = false;
};

class AxisEventData : public BaseEventData {
public:
    enum class MoveDirection { Left, Up, Right, Down, None };
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};
using MoveDirection = AxisEventData::MoveDirection;

class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left = 0, Right = 1, Middle = 2 };
    enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

    using BaseEventData::BaseEventData;

    // Objects under and pressed by the pointer; all read as null once destroyed.
    Ref<GameObject> pointerEnter;
    Ref<GameObject> rawPointerPress;  // what was under the pointer at the press
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerClick;  // the click handler found at the press
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // every object the pointer is inside, innermost first

    bool eligibleForClick = false;
    int pointerId = -1;  // mouse buttons -1, -2, -3; touches their finger id
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0;  // unscaled time of the last press
    int clickCount = 0;
    Vector2 scrollDelta;
    bool useDragThreshold = true;
    bool dragging = false;
    InputButton button = InputButton::Left;

    // The handler that took the press; setting a new one remembers the old as the last press,
    // which the click count compares against.
    GameObject* pointerPress() const { return pointerPress_.get(); }
    void set_pointerPress(GameObject* go);
    GameObject* lastPress() const { return lastPress_.get(); }

    Camera* enterEventCamera() const;
    Camera* pressEventCamera() const;
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0.0f; }

private:
    Ref<GameObject> pointerPress_;
    Ref<GameObject> lastPress_;
};

using InputButton = PointerEventData::InputButton;
using FramePressState = PointerEventData::FramePressState;

}  // namespace engine::ui
