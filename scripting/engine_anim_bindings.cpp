#include "scripting/engine_anim_bindings.h"

#include "binding/lua.h"
#include "engine/anim/animation_curve.h"

namespace hall {

void RegisterEngineAnimClasses(lua::State& s) {
    using engine::AnimationCurve;
    lua::ClassBuilder<AnimationCurve>(s, "Engine.AnimationCurve")
        .ctor<>()
        .func("Evaluate", [](AnimationCurve& c, float t) { return c.Evaluate(t); })
        .func("AddKey", [](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); })
        .prop("length", [](AnimationCurve& c) { return c.length(); });
}

}  // namespace hall
