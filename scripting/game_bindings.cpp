#include "scripting/game_bindings.h"

#include "binding/lua.h"
#include "scripting/notification_hubs.h"
#include "scripting/qmr_host_func.h"

namespace hall {

namespace {

struct CallLuaFuncLib {};

template <class B, class D>
void HubField(B& b, const char* name, D* field) {
    b.staticProp(
        name, [field] { return *field; }, [field](D v) { *field = std::move(v); });
}

engine::Transform& Node(engine::Transform* trans, const char* function) {
    if (!trans) throw engine::ScriptError(std::string("QMR.HostFunc.") + function + ": trans is nil");
    return *trans;
}

void RegisterHostFunc(lua::State& s) {
    using QMR::HostFunc;
    lua::ClassBuilder<HostFunc>(s, "QMR.HostFunc")
        .staticLib()
        .staticFunc("CrossFadeAlpha",
                    [](engine::Transform* trans, float alpha, float duration) {
                        HostFunc::CrossFadeAlpha(Node(trans, "CrossFadeAlpha"), alpha, duration);
                    })
        .staticFunc(
            "CrossFadeColor",
            [](engine::Transform* trans, engine::Color color, float duration, bool ignoreTimeScale, bool useAlpha) {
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

struct DgsHubLib {};
struct DdsHubLib {};
struct ByHubLib {};

}  // namespace

void RegisterGameHubs(lua::State& s) {
    {
        using H = DGS_NotificationToLua;
        lua::ClassBuilder<DgsHubLib> b(s, "DGS_NotificationToLua");
        b.staticLib();
        HubField(b, "IsMousePointCollisionIndexCallback", &H::IsMousePointCollisionIndexCallback);
        HubField(b, "IsMousePointBossIndexCallback", &H::IsMousePointBossIndexCallback);
        HubField(b, "IsMousePointNormalIndexCallback", &H::IsMousePointNormalIndexCallback);
        HubField(b, "OnMonsterTriggerEnterCallback", &H::OnMonsterTriggerEnterCallback);
        HubField(b, "OnWeaponTriggerEnterCallback", &H::OnWeaponTriggerEnterCallback);
        HubField(b, "OnChangeToRoomCamera", &H::OnChangeToRoomCamera);
        HubField(b, "OnChangeToBattleCamera", &H::OnChangeToBattleCamera);
    }
    {
        using H = DDS_NotificationToLua;
        lua::ClassBuilder<DdsHubLib> b(s, "DDS_NotificationToLua");
        b.staticLib();
        HubField(b, "OnMonsterTriggerEnterCallback", &H::OnMonsterTriggerEnterCallback);
        HubField(b, "OnWeaponTriggerEnterCallback", &H::OnWeaponTriggerEnterCallback);
        HubField(b, "OnEmptyTriggerEnterCallback", &H::OnEmptyTriggerEnterCallback);
    }
    {
        using H = BY_NotificationToLua;
        lua::ClassBuilder<ByHubLib> b(s, "BY_NotificationToLua");
        b.staticLib();
        HubField(b, "ButtonTPressEvent", &H::ButtonTPressEvent);
        HubField(b, "ButtonYPressEvent", &H::ButtonYPressEvent);
        HubField(b, "OnApplicationQuit", &H::OnApplicationQuit);
        HubField(b, "LowFpsEvent", &H::LowFpsEvent);
        HubField(b, "FishInScreen", &H::FishInScreen);
        HubField(b, "DestroyFishFromLuaTable", &H::DestroyFishFromLuaTable);
        HubField(b, "LockSelfFish", &H::LockSelfFish);
        HubField(b, "UnLockSelfFish", &H::UnLockSelfFish);
        HubField(b, "FishOutScreen", &H::FishOutScreen);
        HubField(b, "DestroyBullet", &H::DestroyBullet);
        HubField(b, "OnBuletHitFish", &H::OnBuletHitFish);
        HubField(b, "OnTextureAllFixel", &H::OnTextureAllFixel);
        HubField(b, "OnTextureDivideFixel", &H::OnTextureDivideFixel);
        HubField(b, "OnScrollValueChanged", &H::OnScrollValueChanged);
        HubField(b, "AllOver", &H::AllOver);
        HubField(b, "PlaySound", &H::PlaySound);
    }
}

void RegisterGameModules(lua::State& s) {
    RegisterHostFunc(s);
    RegisterCallLuaFunc(s);
}

}  // namespace hall
