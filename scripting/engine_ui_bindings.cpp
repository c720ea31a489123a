#include "scripting/engine_ui_bindings.h"

#include "binding/lua.h"
#include "engine/ui/graphic.h"

namespace hall {

void RegisterEngineUiClasses(lua::State& s) {
    using engine::ui::Graphic;
    lua::ClassBuilder<Graphic>(s, "Engine.UI.Graphic")
        .base<engine::Behaviour>()
        .prop("color", [](Graphic& g) { return g.color(); }, [](Graphic& g, engine::Color c) { g.set_color(c); })
        .func("CrossFadeAlpha", [](Graphic& g, float alpha, float duration, bool ignoreTimeScale) {
            g.CrossFadeAlpha(alpha, duration, ignoreTimeScale);
        })
        .func("CrossFadeColor", [](Graphic& g, engine::Color color, float duration, bool ignoreTimeScale, bool useAlpha) {
            g.CrossFadeColor(color, duration, ignoreTimeScale, useAlpha);
        });
}

}  // namespace hall
