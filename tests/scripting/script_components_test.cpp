// The small components scene data attaches: the overlay counting what scripts still hold, the
// script callback, and the spin, kept node, delayed destruction and animation-end behaviours.
#include <gtest/gtest.h>

#include <cmath>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/imgui/gui.h"
#include "engine/ui/canvas_group.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_manager.h"
#include "scripting/script_components.h"
#include "tests/framework/inert_host_services.h"

namespace {

using HallFramework::LuaManager;

class ScriptComponents : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::GuiHost::ResetForTests();
        LuaManager::ResetForTests();
        hall::LuaBinder::ResetForTests();
        hall::RegisterScriptComponentTypes();
        hall::AddScriptComponentClasses();
    }
    void TearDown() override {
        keep.clear();
        engine::Player::ResetForTests();
        engine::GuiHost::ResetForTests();
        hall::LuaBinder::ResetForTests();
        LuaManager::ResetForTests();
        HallFramework::UninstallHostServicesForTests();
    }
    engine::GameObject* Make(const std::string& name) {
        keep.push_back(engine::GameObject::Create(name));
        return keep.back().get();
    }
    LuaManager* MakeManager() { return Make("LuaManager")->AddComponent<LuaManager>(); }
    void Frame(float dt = 1.0f / 30) { engine::Player::Current().Step(dt); }
    std::vector<std::shared_ptr<engine::GameObject>> keep;
};

TEST_F(ScriptComponents, RefDisplayCountsDestroyedObjectsScriptsStillHoldByType) {
    LuaManager* manager = MakeManager();
    manager->lua->DoString(R"(
        held = {}
        for i = 1, 3 do
          local go = Engine.GameObject.New("img" .. i)
          held[#held + 1] = go:AddComponent("Image")
        end
        local t = Engine.GameObject.New("txt")
        held[#held + 1] = t:AddComponent("Text")
        held[#held + 1] = Engine.GameObject.New("alive")
    )");
    auto* display = Make("Overlay")->AddComponent<hall::LuaCSRefDisplay>();
    engine::GuiHost::SetRecording(true);
    EXPECT_TRUE(display->GetTypeCountList().empty());
    engine::GuiHost::RunFrame();
    EXPECT_EQ(engine::GuiHost::Find("Button", "GC"), nullptr);  // nothing drawn at all

    // Only what the scripts hold stays in the state's cache once it is collected.
    manager->lua->DoString("collectgarbage() collectgarbage()");
    for (const char* name : {"img1", "img2", "img3", "txt"})
        engine::Object::DestroyImmediate(engine::GameObject::Find(name));
    const auto counts = display->GetTypeCountList();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].objCount, 3);
    EXPECT_NE(counts[0].objType.find("Image"), std::string::npos) << counts[0].objType;
    EXPECT_EQ(counts[1].objCount, 1);
    EXPECT_NE(counts[1].objType.find("Text"), std::string::npos) << counts[1].objType;
    engine::GuiHost::RunFrame();
    const engine::RecordedControl* gc = engine::GuiHost::Find("Button", "GC");
    ASSERT_NE(gc, nullptr);
    // The button frees memory through the host.
    int collections = 0;
    HallFramework::HostServices services = InertHostServices();
    services.scripts.collectGarbage = [&] { ++collections; };
    HallFramework::InstallHostServices(services);
    engine::GuiHost::QueueClick(*gc);
    engine::GuiHost::RunFrame();
    EXPECT_EQ(collections, 1);
    EXPECT_NE(engine::GuiHost::FindPrefix("Label", counts[0].objType + " : 3\n" + counts[1].objType + " : 1"), nullptr);

    // Every held object counts once the filter is off, grouped by exact type.
    display->CheckDestoryOnly = false;
    int total = 0;
    for (const auto& c : display->GetTypeCountList()) total += c.objCount;
    EXPECT_EQ(total, 5);

    LuaManager::ResetForTests();
    manager->lua.reset();
    EXPECT_THROW(display->GetTypeCountList(), std::logic_error);
}

TEST_F(ScriptComponents, LuaCallbackCallsItsFunctionWithTheTransformAndTheText) {
    LuaManager* manager = MakeManager();
    auto* callback = Make("Animated")->AddComponent<hall::LuaCallback>();
    manager->lua->DoString(
        "calls = {} function onCall(t, state) calls[#calls + 1] = t.gameObject.name .. ':' .. state end");
    callback->func = manager->lua->GetFunction("onCall");
    callback->Call("start");
    // An animation event names Call with a text.
    engine::TypeRegistry::Instance()
        .Find(typeid(hall::LuaCallback))
        ->messages.at("Call")(*callback, engine::Variant("end"));
    manager->lua->DoString("assert(#calls == 2 and calls[1] == 'Animated:start' and calls[2] == 'Animated:end')");
    callback->func.Dispose();
    callback->Call("after");  // a disposed function: nothing
    manager->lua->DoString("assert(#calls == 2)");
    manager->lua->DoString("function broken() error('inside') end");
    callback->func = manager->lua->GetFunction("broken");
    EXPECT_ANY_THROW(callback->Call("x"));
}

TEST_F(ScriptComponents, RotateSpinsAboutTheWorldVerticalAxis) {
    engine::GameObject* go = Make("Spinner");
    go->transform()->set_eulerAngles({20, 0, 0});
    auto* rotate = go->AddComponent<hall::Rotate>();
    Frame();
    const float first = rotate->angle.y;
    Frame();
    EXPECT_NEAR(rotate->angle.y - first, 100.0f / 30, 1e-3f);
    EXPECT_NEAR(rotate->angle.x, 20, 1e-3f);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_GT(rotate->angle.y, 360);  // never wrapped
}

TEST_F(ScriptComponents, DelayDestroyWaitsForGameTime) {
    engine::GameObject* go = Make("Temporary");
    go->AddComponent<hall::DelayDestroy>()->Delay = 2.5f;
    std::weak_ptr<engine::GameObject> watch = keep.back();
    keep.pop_back();
    for (int i = 0; i < 70; ++i) Frame();  // 2.33 s
    ASSERT_FALSE(watch.expired());
    EXPECT_TRUE(watch.lock()->alive());
    engine::Time::set_timeScale(0);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_TRUE(watch.lock() && watch.lock()->alive());
    engine::Time::set_timeScale(1);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_TRUE(watch.expired() || !watch.lock()->alive());
}

TEST_F(ScriptComponents, CheckGlobalNodeKeepsTheFirstCopyAndShowsTheSplashOnce) {
    auto load = [&](const std::string& suffix) {
        engine::GameObject* node = Make("NodePre" + suffix);
        node->SetActive(false);
        engine::GameObject* splash = Make("Splash" + suffix);
        splash->SetActive(false);
        auto* check = Make("Checker" + suffix)->AddComponent<hall::CheckGlobalNode>();
        check->GlobalNodePre = engine::Ref<engine::GameObject>(node);
        check->GlobalObjName = "GlobalNode";
        check->SplashFromLoadingToLogin = engine::Ref<engine::GameObject>(splash);
        Frame();
        return std::make_pair(node, splash);
    };
    auto [first, firstSplash] = load("1");
    EXPECT_EQ(first->name(), "GlobalNode");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(first->isDontDestroyOnLoad());
    EXPECT_TRUE(firstSplash->activeSelf());
    auto [second, secondSplash] = load("2");
    Frame();
    EXPECT_FALSE(second->alive());
    EXPECT_FALSE(secondSplash->activeSelf());
    EXPECT_EQ(engine::GameObject::Find("GlobalNode"), first);
}

TEST_F(ScriptComponents, AnimatorCompleteLetsRaycastsThroughUnlessAGroupIsThere) {
    engine::GameObject* plain = Make("Plain");
    plain->AddComponent<hall::AnimatorComplete>();
    ASSERT_NE(plain->GetComponent<engine::ui::CanvasGroup>(), nullptr);
    EXPECT_FALSE(plain->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts());
    engine::GameObject* grouped = Make("Grouped");
    grouped->AddComponent<engine::ui::CanvasGroup>();
    auto* complete = grouped->AddComponent<hall::AnimatorComplete>();
    EXPECT_TRUE(grouped->GetComponent<engine::ui::CanvasGroup>()->blocksRaycasts());
    int completed = 0;
    complete->OnComplete();  // no action: nothing
    complete->onComplete = [&] { ++completed; };
    complete->OnComplete();
    EXPECT_EQ(completed, 1);
}

}  // namespace
