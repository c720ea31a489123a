#pragma once
// The fades that the reel slot's scripts call on a scene node: UI graphics cross-fade by the UI's
// own fade, particle renderers by a tween of their material's tint.
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace QMR {

class HostFunc {
public:
    // Every enabled graphic on `trans` and its active descendants fades its alpha, ignoring the
    // time scale.
    static void CrossFadeAlpha(engine::Transform& trans, float alpha, float duration);
    // The graphic on `trans` itself, when there is one; nothing happens without one.
    static void CrossFadeColor(engine::Transform& trans, const engine::Color& targetColor, float duration,
                               bool ignoreTimeScale, bool useAlpha);
    // Every renderer on `trans` and its active descendants tweens the alpha of its own material's
    // "_TintColor" colour.
    static void ParticleCrossFadeAlpha(engine::Transform& trans, float alpha, float duration);
};

}  // namespace QMR
