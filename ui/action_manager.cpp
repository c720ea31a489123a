/*
 * Gives scripts single calls for tweens, UI fades, button switches and vibration, and registers
 * them with the Lua binding. The four tween methods share one path: check the object, start the
 * tween, and let CallBackWhenDone attach the script's callback. UIFadeOut works without the tween
 * library, using the graphics' own cross-fades on a subtree below the host object. The class keeps
 * no record of running tweens, so Pause finds them by target through the tween manager.
 */
#include "ui/action_manager.h"

#include <algorithm>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/device/handheld.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "framework/main_host.h"
#include "packages/tween/graphic_shortcuts.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween_manager.h"
#include "scripting/lua_binder.h"

namespace hall {

namespace {

// The callback is captured by value and so lives as long as the tween's handler. It is tested on
// completion, not here, because the script side may have gone while the tween ran.
void CallBackWhenDone(tween::Tween& t, lua::Function callback) {
    t.OnComplete([callback] {
        if (callback.IsAlive()) callback.Call();
    });
}

}  // namespace

// Created on the first call and kept for the rest of the program by the static pointer.
std::shared_ptr<TALMOREX_ActionManager> TALMOREX_ActionManager::inst() {
    static auto instance = std::make_shared<TALMOREX_ActionManager>();
    return instance;
}

void TALMOREX_ActionManager::MoveTo(engine::Transform* obj, engine::Vector3 dstPos, float dTime,
                                    lua::Function callback) {
    if (!obj) return;
    CallBackWhenDone(*tween::DOLocalMove(*obj, dstPos, dTime), std::move(callback));
}

void TALMOREX_ActionManager::ScaleTo(engine::Transform* obj, engine::Vector3 scale, float dTime,
                                     lua::Function callback) {
    if (!obj) return;
    CallBackWhenDone(*tween::DOScale(*obj, scale, dTime), std::move(callback));
}

void TALMOREX_ActionManager::FadeTo(engine::Transform* obj, int opacity, float dTime, lua::Function callback) {
    if (!obj) return;
    auto* g = obj->gameObject()->GetComponent<engine::ui::Graphic>();
    std::shared_ptr<tween::Tween> t;
    // The cast does no scaling: an opacity of 1 becomes the alpha target 1.0, and 0 becomes 0.0.
    if (g)
        t = tween::DOFade(*g, static_cast<float>(opacity), dTime);
    else
        t = tween::To([] { return 0; }, [](int) {}, 0, dTime);
    CallBackWhenDone(*t, std::move(callback));
}

void TALMOREX_ActionManager::RotateTo(engine::Transform* obj, engine::Vector3 angle, float dTime,
                                      lua::Function callback) {
    if (!obj) return;
    // LocalAxisAdd makes the angle an addition to the present rotation, so two finished calls with
    // 90 about one axis turn the object by 180.
    CallBackWhenDone(*tween::DOLocalRotate(*obj, angle, dTime, tween::RotateMode::LocalAxisAdd), std::move(callback));
}

void TALMOREX_ActionManager::Pause(engine::Transform* obj) {
    if (obj) tween::TweenManager::Instance().Pause(obj);
}

void TALMOREX_ActionManager::UIFadeOut(const std::string& outUiName, float dTime, lua::Function rpCallback) {
    // Runs before any lookup, so the script is called even when the host or the node turns out to
    // be missing. It also comes before the components are collected, so objects the callback adds
    // or removes are taken into account.
    if (rpCallback.IsAlive()) rpCallback.Call();
    HallFramework::Main* host = HallFramework::Main::Inst.get();
    if (!host || !host->gameObject()) return;
    engine::Transform* node = host->transform()->Find(outUiName);
    if (!node) return;
    engine::GameObject* root = node->gameObject();
    std::vector<engine::Component*> all = root->GetComponentsInChildren<engine::Component>();
    // Found by the name the animator registers under.
    std::vector<engine::Component*> animators = root->GetComponentsInChildren("Animator");
    auto isAnimator = [&](engine::Component* c) {
        return std::find(animators.begin(), animators.end(), c) != animators.end();
    };
    // First pass: transparent at once. The engine's cross-fades advance only per frame, so the
    // 0.00001 s fade the old host used (done in its first step) is a zero-length fade here.
    for (float alpha : {0.0f, 1.5f}) {
        float duration = alpha == 0 ? 0.0f : dTime;
        for (engine::Component* c : all) {
            // An object with both a graphic and an animator is reached through each component: its
            // graphic gets the fade and the object is still switched off.
            if (auto* g = dynamic_cast<engine::ui::Graphic*>(c))
                g->CrossFadeAlpha(alpha, duration, true);
            else if (isAnimator(c))
                c->gameObject()->SetActive(false);
        }
    }
}

void TALMOREX_ActionManager::SetAlpha(engine::ui::Image* img, float r, float g, float b, float a) {
    // A nil image raises a script error, whereas the methods that take a transform return quietly.
    if (!img) throw engine::ScriptError("ActionManager.SetAlpha: img is nil");
    img->set_color(engine::Color(r, g, b, a));
}

void TALMOREX_ActionManager::SetBtnEnable(engine::Transform* tf, bool b) {
    if (!tf) return;
    // Changes the interactable flag and leaves the component enabled; SetBtnCompEnable switches
    // the component itself. An object without a button is ignored by both.
    if (auto* button = tf->gameObject()->GetComponent<engine::ui::Button>()) button->set_interactable(b);
}

void TALMOREX_ActionManager::SetBtnCompEnable(engine::Transform* tf, bool b) {
    if (!tf) return;
    if (auto* button = tf->gameObject()->GetComponent<engine::ui::Button>()) button->set_enabled(b);
}

void TALMOREX_ActionManager::PlayShakeEff() { engine::Handheld::Vibrate(); }

namespace {

void RegisterActionManager(lua::State& s) {
    using A = TALMOREX_ActionManager;
    // Methods with default arguments are registered once per argument count through lambdas,
    // because a member pointer does not carry its defaults.
    lua::ClassBuilder<A>(s, "TALMOREX_ActionManager")
        .ctor<>()
        .staticProp("inst", [] { return A::inst(); })
        .func("MoveTo", &A::MoveTo)
        .func("ScaleTo", &A::ScaleTo)
        .func("FadeTo", &A::FadeTo)
        .func("RotateTo", &A::RotateTo)
        .func("Pause", &A::Pause)
        .func("UIFadeOut", [](A& a, std::string path, float d) { a.UIFadeOut(path, d); })
        .func("UIFadeOut",
              [](A& a, std::string path, float d, lua::Function cb) { a.UIFadeOut(path, d, std::move(cb)); })
        .func("SetAlpha", &A::SetAlpha)
        .func("SetBtnEnable", [](A& a, engine::Transform* tf) { a.SetBtnEnable(tf); })
        .func("SetBtnEnable", [](A& a, engine::Transform* tf, bool b) { a.SetBtnEnable(tf, b); })
        .func("SetBtnCompEnable", [](A& a, engine::Transform* tf) { a.SetBtnCompEnable(tf); })
        .func("SetBtnCompEnable", [](A& a, engine::Transform* tf, bool b) { a.SetBtnCompEnable(tf, b); })
        .func("GetBattery", &A::GetBattery)
        .func("PlayShakeEff", &A::PlayShakeEff);
}

}  // namespace

void RegisterActionManagerBinding() { LuaBinder::Add(BindStep::GlobalClasses, RegisterActionManager); }

}  // namespace hall
