#pragma once
// A started script state with the full binding, a fresh player and a captured log, for tests that
// drive the host's UI components from scripts. Objects reach the scripts as globals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/main_thread.h"
#include "engine/core/player.h"
#include "engine/core/screen.h"
#include "engine/ui/ui_types.h"
#include "scripting/lua_binder.h"

namespace script_ui {

class ScriptUiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        engine::MainThread::Adopt();
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        engine::Debug::ResetForTests();
        engine::Screen::SetResolution(800, 600, false);
        engine::ui::RegisterUiTypes();
        logId_ = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
        hall::LuaBinder::ResetForTests();
        RegisterMore();
        hall::LuaBinder::Bind(state);
        state.Start(hall::LuaWrapCompatible::LuaWrapStr());
        engine::Input::InjectMousePosition({-100, -100, 0});
        logs.clear();  // the binding's own start-up lines
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId_);
        engine::Player::ResetForTests();
        engine::Input::ResetForTests();
        hall::LuaBinder::ResetForTests();
    }
    // Subsystems that add their own registrations do it here.
    virtual void RegisterMore() {}

    void Frame(float dt = 0.02f) { engine::Player::Current().Step(dt); }
    template <class T>
    void SetGlobal(const char* name, T* value) {
        lua::Stack<T*>::push(state.L(), value);
        lua_setglobal(state.L(), name);
    }
    void Run(const std::string& code) { state.DoString(code); }
    template <class T>
    T Global(const char* name) {
        lua_getglobal(state.L(), name);
        T v = lua::Stack<T>::check(state.L(), -1);
        lua_pop(state.L(), 1);
        return v;
    }
    // The script's global `log`, a table of strings, joined with spaces.
    std::string ScriptLog() {
        state.DoString("__joined = table.concat(log or {}, ' ')");
        return Global<std::string>("__joined");
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    lua::State state;
    std::vector<std::string> logs;

private:
    std::uint64_t logId_ = 0;
};

}  // namespace script_ui
