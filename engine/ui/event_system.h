#pragma once
// EventSystem: owns the selection, runs its input module once a frame (in the event phase, right
// after input is applied) and merges every raycaster's hits front first. The first enabled event
// system is the current one; only it processes input.
#include <vector>

#include "engine/ui/base_raycaster.h"
#include "engine/ui/event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class BaseInputModule;

class EventSystem : public UIBehaviour {
public:
    EventSystem();
    ~EventSystem() override;

    static EventSystem* current();
    static void set_current(EventSystem* system);

    GameObject* currentSelectedGameObject() const { return currentSelected_.get(); }
    GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
    void set_firstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
    // Deselects the old selection, then selects `selected` (handlers get `eventData`, or a plain
    // record when null). A selection changed from inside a select or deselect handler is refused.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);
    bool alreadySelecting() const { return selecting_; }

    // Pixels a press must move before it becomes a drag.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void set_pixelDragThreshold(int px) { pixelDragThreshold_ = px < 0 ? 0 : px; }
    // Keyboard move, submit and cancel reach the selection.
    bool sendNavigationEvents() const { return sendNavigationEvents_; }
    void set_sendNavigationEvents(bool on) { sendNavigationEvents_ = on; }

    BaseInputModule* currentInputModule() const;
    // Re-reads the input modules on this object (modules call it when enabled or disabled).
    void UpdateModules();

    // Every enabled raycaster's hits at the pointer, sorted front first into `results` (cleared).
    void RaycastAll(PointerEventData& eventData, std::vector<RaycastResult>& results);
    // True when the pointer (mouse: -1; touch: its finger id) is over an object a raycaster hits.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // One frame: the current module processes input. The frame loop calls it; tests may too.
    void Tick();

    // The front-first order of hits.
    static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<GameObject> currentSelected_;
    Ref<GameObject> firstSelected_;
    std::vector<Ref<BaseInputModule>> modules_;
    Ref<BaseInputModule> currentModule_;
    std::vector<Ref<BaseRaycaster>> raycasters_;  // RaycastAll's snapshot
    int pixelDragThreshold_ = 10;
    bool sendNavigationEvents_ = true;
    bool selecting_ = false;
};

}  // namespace engine::ui
