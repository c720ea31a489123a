/*
 * Installs in Launch a fade to zero alpha that returns false for a component that isn't a graphic.
 */
#include "framework/ui_seams.h"

#include "engine/ui/graphic.h"
#include "framework/launch.h"

namespace hall {

void RegisterUiSeams() {
    Launch::crossFadeGraphic = [](engine::Component& c, float seconds) {
        auto* graphic = dynamic_cast<engine::ui::Graphic*>(&c);
        if (!graphic) return false;
        graphic->CrossFadeAlpha(0.0f, seconds, true);
        return true;
    };
}

}  // namespace hall
