// QMR.HostFunc and QMR.CallLuaFunc as the reel slot's scripts use them, through the registry and
// the alias script.
#include "scripting/qmr_host_func.h"

#include <gtest/gtest.h>

#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"
#include "packages/tween/tween_defaults.h"
#include "packages/tween/tween_manager.h"
#include "scripting/lua_binder.h"
#include "scripting/notification_hubs.h"

using engine::Color;
using engine::GameObject;
using engine::ui::Graphic;

namespace {

class HostFuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        hall::LuaBinder::ResetForTests();
        tween::TweenDefaults::ResetForTests();
        QMR::CallLuaFunc::ResetForTests();
        // Reel: a graphic; Lit: an enabled graphic; Off: a disabled one; Hidden: inactive; Plain: none.
        reel = GameObject::Create("Reel");
        reelGraphic = reel->AddComponent<Graphic>();
        lit = Child("Lit")->AddComponent<Graphic>();
        off = Child("Off")->AddComponent<Graphic>();
        off->set_enabled(false);
        auto* hidden = Child("Hidden");
        hiddenGraphic = hidden->AddComponent<Graphic>();
        hiddenRenderer = hidden->AddComponent<engine::MeshRenderer>();
        plain = Child("Plain");
        sparks = Child("Sparks")->AddComponent<engine::MeshRenderer>();
        hidden->SetActive(false);
        auto tint = engine::Material::Create("Spark");
        tint->SetColor("_TintColor", Color(1, 0.5f, 0, 1));
        sparks->set_sharedMaterial(tint);
        hiddenRenderer->set_sharedMaterial(tint);
        reel->AddComponent<engine::MeshRenderer>();  // no material: skipped

        hall::LuaBinder::Bind(state);
        state.Start(hall::LuaWrapCompatible::LuaWrapStr());
    }
    void TearDown() override { QMR::CallLuaFunc::ResetForTests(); }

    GameObject* Child(const char* name) {
        auto go = GameObject::Create(name);
        go->transform()->SetParent(reel->transform());
        return go.get();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }
    float Alpha(Graphic* g) const { return g->canvasRendererColor().a; }

    std::shared_ptr<GameObject> reel;
    Graphic* reelGraphic = nullptr;
    Graphic* lit = nullptr;
    Graphic* off = nullptr;
    Graphic* hiddenGraphic = nullptr;
    GameObject* plain = nullptr;
    engine::MeshRenderer* sparks = nullptr;
    engine::MeshRenderer* hiddenRenderer = nullptr;
    lua::State state;
};

TEST_F(HostFuncTest, CrossFadeAlphaReachesEnabledActiveGraphicsIgnoringTimeScale) {
    state.DoString(R"(
        Engine.Time.timeScale = 0
        QMR.HostFunc.CrossFadeAlpha(Engine.GameObject.Find("Reel").transform, 0, 1)
    )");
    Frames(2);
    EXPECT_NEAR(Alpha(reelGraphic), 0.5f, 1e-5f);
    EXPECT_NEAR(Alpha(lit), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Alpha(off), 1);
    EXPECT_FLOAT_EQ(Alpha(hiddenGraphic), 1);
    Frames(2);
    EXPECT_FLOAT_EQ(Alpha(lit), 0);
    EXPECT_EQ(lit->color(), Color::white());
}

TEST_F(HostFuncTest, CrossFadeColorActsOnTheNodesOwnGraphicOnly) {
    state.DoString(R"(
        local reel = Engine.GameObject.Find("Reel").transform
        QMR.HostFunc.CrossFadeColor(reel:Find("Plain"), Engine.Color.New(0, 0, 0, 0), 0, true, true)
        QMR.HostFunc.CrossFadeColor(reel, Engine.Color.New(0, 0, 1, 0), 1, false, false)
    )");
    EXPECT_EQ(plain->GetComponents<engine::Component>().size(), 1u);  // nothing was added to it
    Frames(2);
    const Color c = reelGraphic->canvasRendererColor();
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.b, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 1);  // useAlpha false keeps it
    EXPECT_FLOAT_EQ(Alpha(lit), 1);
    EXPECT_FALSE(lit->fading());
}

TEST_F(HostFuncTest, ParticleCrossFadeAlphaTweensEveryActiveRenderersOwnTint) {
    state.DoString(R"(QMR.HostFunc.ParticleCrossFadeAlpha(Engine.GameObject.Find("Reel").transform, 0, 1))");
    const engine::Material* shared = hiddenRenderer->sharedMaterial().get();
    Frames(4);
    ASSERT_NE(sparks->sharedMaterial().get(), shared);  // its own copy
    EXPECT_NEAR(sparks->sharedMaterial()->GetColor("_TintColor").a, 0, 1e-5f);
    EXPECT_NEAR(sparks->sharedMaterial()->GetColor("_TintColor").g, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(shared->GetColor("_TintColor").a, 1);  // the inactive renderer kept the shared one
}

TEST_F(HostFuncTest, DestroyedRendererMidFadeStops) {
    state.DoString(R"(QMR.HostFunc.ParticleCrossFadeAlpha(Engine.GameObject.Find("Reel").transform, 0, 4))");
    Frames(1);
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 1u);
    engine::Object::Destroy(sparks->gameObject());
    Frames(3);
    EXPECT_EQ(tween::TweenManager::Instance().activeCount(), 0u);
}

TEST_F(HostFuncTest, NilNodeIsAScriptErrorAndHubFieldsAreAssignable) {
    state.DoString(R"(
        local ok, err = pcall(QMR.HostFunc.CrossFadeAlpha, nil, 0, 1)
        assert(not ok and tostring(err):find("trans is nil"), tostring(err))
        finished = 0
        QMR.CallLuaFunc.RollFinish = function() finished = finished + 1 end
        QMR.CallLuaFunc.CircleRollFinish = System.Action_string(function(name) circle = name end)
        local g = Engine.GameObject.Find("Reel"):GetComponent("Graphic")
        g.color = Engine.Color.New(1, 0, 0, 1)
        g:CrossFadeAlpha(0.5, 0, true)
    )");
    QMR::CallLuaFunc::RollFinish();
    QMR::CallLuaFunc::CircleRollFinish("Wheel");
    state.DoString(R"(assert(finished == 1 and circle == "Wheel"))");
    EXPECT_EQ(reelGraphic->color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(Alpha(reelGraphic), 0.5f);
}

}  // namespace
