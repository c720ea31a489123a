/*
 * Keeps a toggle's state, its check mark and its group in step. Clicks, submits and the setters
 * end in Toggle::Set, which lets an active group veto a switch-off or turn the other members off
 * before the fade and the callback run. The group calls back into Set for those members, so the
 * two classes recurse into each other; Set's early return for an unchanged state ends that.
 * Toggles are registered while active and leave the group on disable.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

Toggle::~Toggle() = default;

ToggleGroup* Toggle::group() const { return group_.get(); }

void Toggle::set_group(ToggleGroup* g) {
    if (auto* old = group_.get()) old->UnregisterToggle(this);
    group_ = g;
    if (g && IsActive()) g->RegisterToggle(this);
    // A toggle that joins a group switched on takes over from the group's current one.
    if (g && isOn_ && IsActive()) g->NotifyToggleOn(this);
}

Graphic* Toggle::graphic() const { return graphic_.get(); }
void Toggle::set_graphic(Graphic* g) {
    graphic_ = g;
    PlayEffect(true);
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before the group is asked: AnyTogglesOn must already see the new state, both for the
    // veto here and when the other members are switched off in turn.
    isOn_ = on;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && IsActive()) {
        // The last toggle on in a group that must keep one stays on.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff())) {
            // With one toggle on and switching off disallowed, Set(false) finds none on and lands
            // here: the state returns to true, and a notifying call still reports true.
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    Graphic* g = graphic_.get();
    if (!g) return;
    g->CrossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::InternalToggle() {
    if (!IsActive() || !IsInteractable()) return;
    set_isOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left) return;
    InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (auto* g = group_.get()) {
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
    PlayEffect(true);
}

void Toggle::OnDisable() {
    if (auto* g = group_.get()) {
        // Unregistering comes first, so that this toggle no longer counts as on and another member
        // can be chosen.
        g->UnregisterToggle(this);
        g->EnsureValidState();
    }
    Selectable::OnDisable();
}

void Toggle::Start() { PlayEffect(true); }

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    for (const auto& t : toggles_)
        if (t.get() == toggle) return;
    toggles_.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    // Also sweeps out references whose toggle is gone.
    std::erase_if(toggles_, [toggle](const Ref<Toggle>& t) { return !t.get() || t.get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    // A snapshot: listeners may move toggles between groups.
    std::vector<Ref<Toggle>> toggles = toggles_;
    for (const auto& ref : toggles) {
        Toggle* t = ref.get();
        if (!t || t == toggle) continue;
        if (sendCallback)
            t->set_isOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t.get() && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t.get() && t->isOn()) out.push_back(t.get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff_;
    // Without this, Set would turn the last toggle back on. The group's own setting returns after
    // the loop.
    allowSwitchOff_ = true;
    std::vector<Ref<Toggle>> toggles = toggles_;
    for (const auto& ref : toggles)
        if (Toggle* t = ref.get()) {
            if (sendCallback)
                t->set_isOn(false);
            else
                t->SetIsOnWithoutNotify(false);
        }
    allowSwitchOff_ = old;
}

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff_ || AnyTogglesOn()) return;
    for (const auto& t : toggles_)
        if (t.get()) {
            // The first live toggle in registration order is chosen.
            t->set_isOn(true);
            NotifyToggleOn(t.get());
            return;
        }
}

}  // namespace engine::ui
