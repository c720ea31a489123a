/*
 * Gives a tween facade test a fresh script state with the hall's UI bindings, a reset player and
 * the calling thread adopted as main thread. Tests create named objects with Make, reach them from
 * script through obj, advance tweens with Frames and compare what callbacks passed to note, joined
 * by Log. Bindings are registered before Bind, and Bind comes before Start. Teardown kills the
 * tweens and steps a frame while the state is still alive, because script handles held by
 * callbacks refer to it.
 */
#pragma once
// A scene and a script state with the hall's UI classes bound, for the tween facades' tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "packages/tween/tween_defaults.h"
#include "packages/tween/tween_manager.h"
#include "scripting/lua_binder.h"
#include "ui/ui_registration.h"

class TweenFacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        tween::TweenDefaults::ResetForTests();
        // The fixed seed makes random draws repeat from run to run.
        engine::Random::InitState(3);
        hall::LuaBinder::ResetForTests();
        hall::RegisterHallUiBindings();
        state = std::make_unique<lua::State>();
        hall::LuaBinder::Bind(*state);
        state->Start();
        // The two lines of the alias script that concern these classes.
        for (const char* line : {"TweenChain = TALMOREX_TweenChain", "ActionManager = TALMOREX_ActionManager"}) {
            // Looks the alias up in the real wrap script, so a changed alias there fails here; the
            // line runs either way.
            EXPECT_NE(hall::LuaWrapCompatible::LuaWrapStr().find(line), std::string::npos) << line;
            Run(line);
        }
        Run("Vector3 = Engine.Vector3; Color = Engine.Color; log = {}"
            " function note(s) log[#log + 1] = s end"
            " function obj(name) return Engine.GameObject.Find(name).transform end");
    }
    void TearDown() override {
        tween::TweenManager::Instance().KillAll();
        Frames(1);  // drops the tweens and the script handles their callbacks hold
        engine::Player::ResetForTests();
        state.reset();
        hall::LuaBinder::ResetForTests();
        tween::TweenDefaults::ResetForTests();
        engine::Time::set_timeScale(1);
    }
    void Run(const std::string& code) { state->DoString(code, "=test"); }
    // The script error `code` raises ("" when none).
    std::string ErrorOf(const std::string& code) {
        try {
            Run(code);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
    // The value travels through the global __r as text, so a nil result comes back as "nil".
    std::string Eval(const std::string& expr) {
        Run("__r = tostring(" + expr + ")");
        lua_getglobal(state->L(), "__r");
        // Copied before the pop, since the pointer is good only while the string is on the stack.
        std::string out = lua_tostring(state->L(), -1);
        lua_pop(state->L(), 1);
        return out;
    }
    std::string Log() { return Eval("table.concat(log, ',')"); }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) engine::Player::Current().Step(dt);
    }
    std::shared_ptr<engine::GameObject> Make(const std::string& name, engine::GameObject* parent = nullptr) {
        auto go = engine::GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent->transform(), false);
        keep.push_back(go);
        return go;
    }

    std::unique_ptr<lua::State> state;
    std::vector<std::shared_ptr<engine::GameObject>> keep;
};
