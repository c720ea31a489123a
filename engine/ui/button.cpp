/*
 * Raises one event for a left click or a submit; a submit also shows the pressed state until a
 * routine ends it.
 */
#include "engine/ui/button.h"

#include "engine/core/time.h"

namespace engine::ui {

void Button::Press() {
    if (!IsActive() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    Press();
}

void Button::OnSubmit(BaseEventData&) {
    Press();
    // A listener may have disabled the button or its object.
    if (!IsActive() || !IsInteractable()) return;
    DoStateTransition(SelectionState::Pressed, false);
    StartRoutine(FinishSubmit());
}

Routine Button::FinishSubmit() {
    // The state is read after the wait, so a selection change during the fade is respected.
    co_await WaitForSecondsRealtime{colors().fadeDuration};
    DoStateTransition(currentSelectionState(), false);
}

}  // namespace engine::ui
