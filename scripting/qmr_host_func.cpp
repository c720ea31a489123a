/*
 * Starts fades on a scene node and returns at once, leaving the UI's own fade or the tween package
 * to carry them on. The two alpha fades cover the node's descendants, while CrossFadeColor touches
 * the node alone.
 */
#include "scripting/qmr_host_func.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "packages/tween/material_shortcuts.h"

namespace QMR {

void HostFunc::CrossFadeAlpha(engine::Transform& trans, float alpha, float duration) {
    if (!trans.gameObject()) return;
    for (auto* g : trans.gameObject()->GetComponentsInChildren<engine::ui::Graphic>())
        if (g->enabled()) g->CrossFadeAlpha(alpha, duration, true);
}

void HostFunc::CrossFadeColor(engine::Transform& trans, const engine::Color& targetColor, float duration,
                              bool ignoreTimeScale, bool useAlpha) {
    if (auto* g = trans.GetComponent<engine::ui::Graphic>())
        g->CrossFadeColor(targetColor, duration, ignoreTimeScale, useAlpha);
}

// Unlike CrossFadeAlpha, this does not check whether a component is enabled, so disabled renderers
// are tweened as well.
void HostFunc::ParticleCrossFadeAlpha(engine::Transform& trans, float alpha, float duration) {
    if (!trans.gameObject()) return;
    for (auto* r : trans.gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        // A renderer without a material has nothing to fade.
        if (engine::Material* m = r->material()) tween::DOFade(*m, alpha, "_TintColor", duration);
    }
}

}  // namespace QMR
