/*
 * Implements small scene components and registers them with the engine, so that scenes and
 * animation events can use them by name. LuaCSRefDisplay draws a list of the engine objects that
 * the main script state still references, and LuaCallback forwards a text to a script function.
 * The rest act on their own object or node: rotating it, destroying it after a delay, or keeping
 * one global node across scenes. Only LuaCallback is bound as a script class here.
 */
#include "scripting/script_components.h"

#include <algorithm>
#include <typeinfo>

#include "binding/call.h"
#include "binding/lua.h"
#include "binding/referenced_objects.h"
#include "engine/core/debug.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/imgui/gui.h"
#include "engine/ui/canvas_group.h"
#include "framework/util.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_manager.h"

namespace hall {

// Counts referenced objects per type name, largest count first. Types met as A, B, B, C give B 2,
// A 1, C 1: the stable sort keeps equal counts in the order first met, so the list does not
// shuffle between frames.
std::vector<LuaCSRefDisplay::ObjTypeCount> LuaCSRefDisplay::GetTypeCountList() const {
    auto* manager = HallFramework::LuaManager::inst;
    if (!manager || !manager->lua || !manager->lua->IsOpen())
        throw std::logic_error("LuaCSRefDisplay: there is no main script state");
    std::vector<ObjTypeCount> counts;
    for (const auto& object : lua::ReferencedObjects(manager->lua->L())) {
        // With the flag set, only objects already destroyed but still held by scripts are counted.
        if (CheckDestoryOnly && object.alive) continue;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const ObjTypeCount& c) { return c.objType == object.typeName; });
        if (it == counts.end())
            counts.push_back({object.typeName, 1});
        else
            ++it->objCount;
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const ObjTypeCount& a, const ObjTypeCount& b) { return a.objCount > b.objCount; });
    return counts;
}

void LuaCSRefDisplay::OnGUI() {
    std::string text;
    for (const auto& c : GetTypeCountList()) text += c.objType + " : " + std::to_string(c.objCount) + "\n";
    // With nothing to list, the GC button is not drawn either.
    if (text.empty()) return;
    // The blank backdrop: a white box behind the black text.
    engine::GUIStyle backdrop = engine::GUI::skin().box;
    // backdrop is a copy, so the shared skin keeps its own background.
    backdrop.normal.background = engine::Color(1, 1, 1, 1);
    engine::GUI::Box({0, 0, 1000, 1000}, "", backdrop);
    engine::GUI::color = engine::Color(0, 0, 0, 1);
    engine::GUI::Label({0, 0, 10000, 10000}, text);
    // The colour is global to the GUI, so without this the button and later drawing would be
    // tinted black.
    engine::GUI::color = engine::Color(1, 1, 1, 1);
    if (engine::GUI::Button({0, 300, 100, 40}, "GC")) HallFramework::Util::ClearMemory();
}

void LuaCSRefDisplay::OnEnable() {
    std::weak_ptr<engine::Object> weak = weak_from_this();
    // Captures a weak pointer, so a client that outlasts the component does nothing. Exceptions,
    // such as the one thrown without an open script state, are logged here and do not reach the
    // GUI host.
    guiClient_ = engine::GuiHost::AddClient([weak] {
        auto self = weak.lock();
        if (!self || !self->alive()) return;
        try {
            static_cast<LuaCSRefDisplay*>(self.get())->OnGUI();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    });
    engine::GuiHost::EnsureFrameHook();
}

void LuaCSRefDisplay::OnDisable() {
    if (guiClient_) engine::GuiHost::RemoveClient(guiClient_);
    // Zero means "no client", which makes a second disable harmless.
    guiClient_ = 0;
}

void LuaCallback::Call(const std::string& state) {
    if (func.IsAlive()) func.Call(transform(), state);
}

// Adds a group that lets pointer raycasts through, but only if the object has none; an existing
// group keeps its settings.
void AnimatorComplete::OnEnable() {
    engine::GameObject* go = gameObject();
    if (!go || go->GetComponent<engine::ui::CanvasGroup>()) return;
    go->AddComponent<engine::ui::CanvasGroup>()->set_blocksRaycasts(false);
}

// Takes over the starting angles, so that Update turns y and leaves x and z as they were.
void Rotate::Start() {
    if (auto* t = transform()) angle = t->eulerAngles();
}

void Rotate::Update() {
    // Turns 100 degrees per second: a frame of 0.02 s adds 2. The angle is accumulated here and
    // never read back, so rotation set elsewhere is overwritten in the next frame.
    angle.y += engine::Time::deltaTime() * 100;
    if (auto* t = transform()) t->set_eulerAngles(angle);
}

// Keeps a single global node. The first time no other object has the name, so the node is renamed,
// activated and kept across scene loads. When the scene loads again, Find returns the kept node
// and the new copy is destroyed, without showing the splash.
void CheckGlobalNode::Start() {
    engine::GameObject* node = GlobalNodePre.get();
    if (!node) return;
    if (engine::GameObject* kept = engine::GameObject::Find(GlobalObjName); kept && kept != node) {
        engine::Object::Destroy(node);
        return;
    }
    if (auto* splash = SplashFromLoadingToLogin.get()) splash->SetActive(true);
    node->set_name(GlobalObjName);
    node->SetActive(true);
    engine::DontDestroyOnLoad(node);
}

namespace {
// A free routine holding a Ref rather than the component's this: if the component is destroyed
// during the wait, the Ref gives null and nothing happens.
engine::Routine DestroyAfter(engine::Ref<DelayDestroy> self, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    if (auto* d = self.get()) d->OnDelayDestroy();
}
}  // namespace

void DelayDestroy::Start() { StartRoutine(DestroyAfter(engine::Ref<DelayDestroy>(this), Delay)); }

void DelayDestroy::OnDelayDestroy() {
    if (auto* go = gameObject()) engine::Object::Destroy(go);
}

void RegisterScriptComponentTypes() {
    auto& r = engine::TypeRegistry::Instance();
    r.Register<LuaCSRefDisplay>("LuaCSRefDisplay")
        .base<engine::Behaviour>()
        .field("CheckDestoryOnly", &LuaCSRefDisplay::CheckDestoryOnly);
    auto callback = r.Register<LuaCallback>("LuaCallback");
    callback.base<engine::Behaviour>();
    // Animation events name Call with a text.
    callback.info().messages["Call"] = [](engine::Object& o, const engine::Variant& v) {
        static_cast<LuaCallback&>(o).Call(v.isNull() ? std::string() : v.AsString());
    };
    r.Register<LuaCachedTable>("LuaCachedTable").base<engine::Behaviour>();
    auto complete = r.Register<AnimatorComplete>("AnimatorComplete");
    complete.base<engine::Behaviour>();
    complete.info().messages["OnComplete"] = [](engine::Object& o, const engine::Variant&) {
        static_cast<AnimatorComplete&>(o).OnComplete();
    };
    r.Register<Rotate>("Rotate").base<engine::Behaviour>();
    r.Register<CheckGlobalNode>("CheckGlobalNode")
        .base<engine::Behaviour>()
        .field("GlobalNodePre", &CheckGlobalNode::GlobalNodePre)
        .field("GlobalObjName", &CheckGlobalNode::GlobalObjName)
        .field("SplashFromLoadingToLogin", &CheckGlobalNode::SplashFromLoadingToLogin);
    r.Register<DelayDestroy>("DelayDestroy").base<engine::Behaviour>().field("Delay", &DelayDestroy::Delay);
}

// Hands the binder a step for the GlobalClasses stage; the class is bound when that step runs, not
// by this call.
void AddScriptComponentClasses() {
    LuaBinder::Add(BindStep::GlobalClasses, [](lua::State& s) {
        lua::ClassBuilder<LuaCallback>(s, "LuaCallback")
            .base<engine::Behaviour>()
            .prop(
                "func", [](LuaCallback& c) { return c.func; },
                [](LuaCallback& c, lua::Function f) { c.func = std::move(f); })
            .func("Call", &LuaCallback::Call);
    });
}

}  // namespace hall
