/*
 * Drives both overlay components from a Lua script and checks the result from C++ and from Lua.
 * The engine's core classes and the debugger bindings are registered first, and the object must
 * exist before the script runs, since the script finds it by name. The script's own findings come
 * back as globals, read from the Lua stack at the end.
 */
#include "devtools/debugger_bindings.h"

#include <gtest/gtest.h>

#include "binding/engine_classes.h"
#include "binding/lua.h"
#include "devtools/dgs_detail_debugger.h"
#include "devtools/dgs_simple_debugger.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"

TEST(DebuggerBindings, ScriptsPlaceTheOverlaysAndSeeTheirMembers) {
    engine::Player::ResetForTests();
    auto state = std::make_unique<lua::State>();
    lua::RegisterEngineCore(*state);
    hall::RegisterDebuggerBindings(*state);
    auto go = engine::GameObject::Create("debug");

    state->DoString(R"(
        local go = Engine.GameObject.Find('debug')
        local simple = go:AddComponent('DGS_SimpleDebugger')
        simple.MaxFPS = 60
        simple.OnMemoryGUI = true
        sameInstance = DGS_SimpleDebugger.Instance == simple
        width = simple.windowRect.width
        local detail = go:AddComponent('DGS_DetailDebugger')
        detail.allowDebugging = true
        detail.allowDebugging = true
        raw = detail._allowDebugging
        readable = pcall(function() return detail.allowDebugging end)
    )");
    auto* simple = go->GetComponent<hall::DGS_SimpleDebugger>();
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->MaxFPS, 60);
    EXPECT_TRUE(simple->OnMemoryGUI);
    auto* detail = go->GetComponent<hall::DGS_DetailDebugger>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->subscriptionCount(), 2u);  // each true subscribes once more

    lua_State* L = state->L();
    lua_getglobal(L, "sameInstance");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "width");
    EXPECT_EQ(lua_tonumber(L, -1), 200);
    lua_getglobal(L, "raw");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_getglobal(L, "readable");
    // Holds the success flag of pcall: reading allowDebugging raises an error, while the raw field
    // _allowDebugging can be read.
    EXPECT_FALSE(lua_toboolean(L, -1));  // write-only
    lua_settop(L, 0);
}
