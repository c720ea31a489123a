#include "scripting/game_bindings.h"

#include "binding/lua.h"
#include "scripting/notification_hubs.h"
#include "scripting/qmr_host_func.h"

namespace hall {

namespace {

struct CallLuaFuncLib {};

template <class B, class D>
void HubField(B& b, const char* name, D* field) {
    b.staticProp(name, [field] { return *field; }, [field](D v) { *field = std::move(v); });
}

engine::Transform& Node(engine::Transform* trans, const char* function) {
    if (!trans) throw engine::ScriptError(std::string("QMR.HostFunc.") + function + ": trans is nil");
    return *trans;
}

void RegisterHostFunc(lua::State& s) {
    using QMR::HostFunc;
    lua::ClassBuilder<HostFunc>(s, "QMR.HostFunc")
        .staticLib()
        .staticFunc("CrossFadeAlpha", [](engine::Transform* trans, float alpha, float duration) {
            HostFunc::CrossFadeAlpha(Node(trans, "CrossFadeAlpha"), alpha, duration);
        })
        .staticFunc("CrossFadeColor", [](engine::Transform* trans, engine::Color color, float duration, bool ignoreTimeScale,
                                         bool useAlpha) {
            HostFunc::CrossFadeColor(Node(trans, "CrossFadeColor"), color, duration, ignoreTimeScale, useAlpha);
        })
        .staticFunc("ParticleCrossFadeAlpha", [](engine::Transform* trans, float alpha, float duration) {
            HostFunc::ParticleCrossFadeAlpha(Node(trans, "ParticleCrossFadeAlpha"), alpha, duration);
        });
}

void RegisterCallLuaFunc(lua::State& s) {
    using H = QMR::CallLuaFunc;
    lua::ClassBuilder<CallLuaFuncLib> b(s, "QMR.CallLuaFunc");
    b.staticLib();
    HubField(b, "ButtonPress", &H::ButtonPress);
    HubField(b, "RollFinish", &H::RollFinish);
    HubField(b, "FadeInCallBack", &H::FadeInCallBack);
    HubField(b, "FadeOutCallBack", &H::FadeOutCallBack);
    HubField(b, "CircleRollFinish", &H::CircleRollFinish);
    HubField(b, "PlayAudioEffect", &H::PlayAudioEffect);
    HubField(b, "PlayLoopAudioEffect", &H::PlayLoopAudioEffect);
    HubField(b, "PlaySpeedUpAudioEffect", &H::PlaySpeedUpAudioEffect);
    HubField(b, "StopExtendAudioEffect", &H::StopExtendAudioEffect);
}

}  // namespace

void RegisterGameModules(lua::State& s) {
    RegisterHostFunc(s);
    RegisterCallLuaFunc(s);
}

}  // namespace hall
