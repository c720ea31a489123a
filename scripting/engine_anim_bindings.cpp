#include "scripting/engine_anim_bindings.h"

#include "binding/lua.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/core/routine.h"

namespace hall {

void RegisterEngineAnimClasses(lua::State& s) {
    using engine::AnimationCurve;
    lua::ClassBuilder<AnimationCurve>(s, "Engine.AnimationCurve")
        .ctor<>()
        .func("Evaluate", [](AnimationCurve& c, float t) { return c.Evaluate(t); })
        .func("AddKey", [](AnimationCurve& c, float t, float v) { return c.AddKey(t, v); })
        .prop("length", [](AnimationCurve& c) { return c.length(); });

    using engine::AnimatorStateInfo;
    lua::ClassBuilder<AnimatorStateInfo>(s, "Engine.AnimatorStateInfo")
        .func("IsName", [](AnimatorStateInfo& i, std::string n) { return i.IsName(n); })
        .prop("normalizedTime", [](AnimatorStateInfo& i) { return i.normalizedTime; })
        .prop("length", [](AnimatorStateInfo& i) { return i.length; })
        .prop("speed", [](AnimatorStateInfo& i) { return i.speed; })
        .prop("loop", [](AnimatorStateInfo& i) { return i.loop; })
        .prop("shortNameHash", [](AnimatorStateInfo& i) { return i.shortNameHash; })
        .prop("fullPathHash", [](AnimatorStateInfo& i) { return i.fullPathHash; })
        .prop("nameHash", [](AnimatorStateInfo& i) { return i.nameHash(); });

    using engine::Animator;
    lua::ClassBuilder<Animator>(s, "Engine.Animator")
        .base<engine::Behaviour>()
        .staticFunc("StringToHash", [](std::string n) { return Animator::StringToHash(n); })
        .func("Play", [](Animator& a, std::string n) { a.Play(n); })
        .func("Play", [](Animator& a, std::string n, int layer) { a.Play(n, layer); })
        .func("Play", [](Animator& a, std::string n, int layer, float t) { a.Play(n, layer, t); })
        .func("CrossFade", [](Animator& a, std::string n, float d) { a.CrossFade(n, d); })
        .func("CrossFade", [](Animator& a, std::string n, float d, int layer) { a.CrossFade(n, d, layer); })
        .func("CrossFade", [](Animator& a, std::string n, float d, int layer, float t) { a.CrossFade(n, d, layer, t); })
        .func("SetFloat", [](Animator& a, std::string n, float v) { a.SetFloat(n, v); })
        .func("SetInteger", [](Animator& a, std::string n, int v) { a.SetInteger(n, v); })
        .func("SetBool", [](Animator& a, std::string n, bool v) { a.SetBool(n, v); })
        .func("SetTrigger", [](Animator& a, std::string n) { a.SetTrigger(n); })
        .func("ResetTrigger", [](Animator& a, std::string n) { a.ResetTrigger(n); })
        .func("GetFloat", [](Animator& a, std::string n) { return a.GetFloat(n); })
        .func("GetInteger", [](Animator& a, std::string n) { return a.GetInteger(n); })
        .func("GetBool", [](Animator& a, std::string n) { return a.GetBool(n); })
        .func("GetCurrentAnimatorStateInfo",
              [](Animator& a, int layer) { return a.GetCurrentAnimatorStateInfo(layer); })
        .func("IsInTransition", [](Animator& a, int layer) { return a.IsInTransition(layer); })
        .prop(
            "speed", [](Animator& a) { return a.speed(); }, [](Animator& a, float v) { a.set_speed(v); })
        .prop("layerCount", [](Animator& a) { return a.layerCount(); });

    lua::ClassBuilder<engine::Routine>(s, "Engine.Routine");
}

}  // namespace hall
