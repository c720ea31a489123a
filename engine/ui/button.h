#pragma once
// Button: a selectable that raises `onClick` when clicked with the left button or submitted
// from the keyboard, while it is active and interactable.
#include "engine/core/routine.h"
#include "engine/ui/engine_event.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    using ButtonClickedEvent = EngineEvent<>;

    ButtonClickedEvent& onClick() { return onClick_; }
    const ButtonClickedEvent& onClick() const { return onClick_; }

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
    Routine FinishSubmit();

    ButtonClickedEvent onClick_;
};

}  // namespace engine::ui
