/*
 * Start saves the label's present colours before anything can change them, then subscribes to the
 * toggle; from there on each change of state picks one of the two colour pairs. Label, shadow and
 * toggle must all be present, as the subscription comes after the checks.
 */
#include "ui/toggle_change.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/ui/mesh_effect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace hall {

void ToggleChange::Start() {
    try {
        auto* toggle = gameObject()->GetComponent<engine::ui::Toggle>();
        _toggle = toggle;
        engine::ui::Text* text = _text.get();
        if (!text) throw std::runtime_error("ToggleChange has no label");
        _srcTxtColor = text->color();
        auto* shadow = text->gameObject()->GetComponent<engine::ui::Shadow>();
        if (!shadow) throw std::runtime_error("the label has no shadow effect");
        _textShadow = shadow;
        _srcShadowColor = shadow->effectColor();
        if (!toggle) throw std::runtime_error("ToggleChange has no toggle");
        toggle->onValueChanged.AddListener([self = engine::Ref<ToggleChange>(this)](bool on) {
            if (ToggleChange* t = self.get()) t->Change(on);
        });
        // The listener hears only later changes, so the present state is applied here; a toggle
        // that starts on gets its colours at once.
        Change(toggle->isOn());
    } catch (const std::exception&) {
        // An incomplete set-up leaves the component without its listener.
    }
}

void ToggleChange::Change(bool isOn) {
    engine::ui::Text* text = _text.get();
    if (!text) return;
    text->set_color(isOn ? _dstTxtColor : _srcTxtColor);
    if (auto* shadow = _textShadow.get()) shadow->set_effectColor(isOn ? _dstShadowColor : _srcShadowColor);
}

}  // namespace hall
