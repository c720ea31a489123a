/*
 * Resolves what an event record refers to at the moment of each call: the event system with its
 * module and selection, and the cameras of the raycasters behind the current and the press hit. A
 * reference that reads null gives a null answer, and a selection change goes through the event
 * system, which runs the handlers.
 */
#include "engine/ui/event_data.h"

#include "engine/ui/base_raycaster.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

bool RaycastResult::isValid() const { return module.get() != nullptr && gameObject.get() != nullptr; }

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

EventSystem* BaseEventData::eventSystem() const { return eventSystem_.get(); }

BaseInputModule* BaseEventData::currentInputModule() const {
    EventSystem* es = eventSystem_.get();
    return es ? es->currentInputModule() : nullptr;
}

GameObject* BaseEventData::selectedObject() const {
    EventSystem* es = eventSystem_.get();
    return es ? es->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(GameObject* go) {
    if (EventSystem* es = eventSystem_.get()) es->SetSelectedGameObject(go, this);
}

void PointerEventData::set_pointerPress(GameObject* go) {
    // Setting the same handler again keeps lastPress_. After A, setting B makes A the last press;
    // setting null then makes it B.
    if (pointerPress_.get() == go) return;
    lastPress_ = pointerPress_;
    pointerPress_ = go;
}

Camera* PointerEventData::enterEventCamera() const {
    BaseRaycaster* m = pointerCurrentRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    BaseRaycaster* m = pointerPressRaycast.module.get();
    return m ? m->eventCamera() : nullptr;
}

}  // namespace engine::ui
