#pragma once
// Input modules turn the frame's input into events. BaseInputModule holds what every module
// shares (enter/exit bookkeeping, the first hit); StandaloneInputModule reads the mouse, touches
// and the keyboard from engine::Input and keeps one pointer record per mouse button and finger.
//
// A press goes to the nearest pointer-down handler above the hit (or the nearest click handler
// when there is none); the release sends up to it and a click when the release is over the same
// click handler and the press never became a drag. A drag starts once the pointer has moved the
// event system's drag threshold away from the press.
#include <map>
#include <memory>
#include <vector>

#include "engine/ui/event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class EventSystem;

class BaseInputModule : public UIBehaviour {
public:
    virtual void Process() = 0;
    // Called every frame on every module of the event system, before the current one processes.
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() const { return true; }
    virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
    virtual void ActivateModule() {}
    virtual void DeactivateModule() {}
    virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }

    EventSystem* eventSystem() const;

    // The first hit with an object (the list is sorted front first).
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
    // The nearest object that is `a` or above it and also `b` or above it.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Exits the objects the pointer left and enters the ones it came into, up to their common root.
    void HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget);
    BaseEventData& GetBaseEventData();
    AxisEventData& GetAxisEventData(float x, float y, float deadZone);

    std::vector<RaycastResult> raycastResultCache_;

private:
    std::shared_ptr<BaseEventData> baseEventData_;
    std::shared_ptr<AxisEventData> axisEventData_;
};

class StandaloneInputModule : public BaseInputModule {
public:
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    // Keyboard navigation repeats: the first repeat after `repeatDelay`, then this many a second.
    float inputActionsPerSecond() const { return inputActionsPerSecond_; }
    void set_inputActionsPerSecond(float v) { inputActionsPerSecond_ = v; }
    float repeatDelay() const { return repeatDelay_; }
    void set_repeatDelay(float v) { repeatDelay_ = v; }

    void Process() override;
    void ActivateModule() override;
    void DeactivateModule() override;
    bool IsPointerOverGameObject(int pointerId) const override;

    // The record of a pointer as it stood after the last frame (null when unknown).
    PointerEventData* GetLastPointerEventData(int pointerId) const;

private:
    struct ButtonState {
        PointerEventData* data = nullptr;
        FramePressState state = FramePressState::NotChanged;
        bool PressedThisFrame() const {
            return state == FramePressState::Pressed || state == FramePressState::PressedAndReleased;
        }
        bool ReleasedThisFrame() const {
            return state == FramePressState::Released || state == FramePressState::PressedAndReleased;
        }
    };

    PointerEventData& GetPointerData(int id, bool& created);
    void RemovePointerData(int id);
    bool ProcessTouchEvents();
    void ProcessMouseEvent();
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
    void Release(PointerEventData& data, GameObject* currentOverGo, bool touch);
    void ProcessMove(PointerEventData& data);
    void ProcessDrag(PointerEventData& data);
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& eventData);
    void ClearSelection();
    bool SendUpdateEventToSelectedObject();
    bool SendMoveEventToSelectedObject();
    bool SendSubmitEventToSelectedObject();
    static FramePressState StateForMouseButton(int button);

    std::map<int, std::shared_ptr<PointerEventData>> pointerData_;
    std::vector<std::shared_ptr<PointerEventData>> retired_;  // removed while a frame may still use them
    Vector2 lastMousePosition_;
    bool mouseKnown_ = false;
    float inputActionsPerSecond_ = 10;
    float repeatDelay_ = 0.5f;
    float prevActionTime_ = 0;
    Vector2 lastMoveVector_;
    int consecutiveMoveCount_ = 0;
};

}  // namespace engine::ui
