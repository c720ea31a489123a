/*
 * Runs Lua code for the console in the VM held by LuaManager and reads globals and table entries
 * back as values. Run, RunBounded and Global look the VM up through CurrentState on each call, so
 * no pointer to it is kept between calls, while Field and Index use the table's own state. With no
 * VM the two runners throw and the readers return an empty result. The time limit sits in
 * file-wide variables, so bounded runs must not overlap.
 */
#include "devtools/debug_view_lua.h"

#include <luajit.h>

#include <chrono>

#include "binding/state.h"
#include "scripting/lua_manager.h"

namespace Assets::Common::Tool::console_lua {

lua::State* CurrentState() {
    HallFramework::LuaManager* host = HallFramework::LuaManager::inst;
    if (!host || !host->lua || !host->lua->IsOpen()) return nullptr;
    return host->lua.get();
}

void Run(const std::string& code, const std::string& chunkName) {
    lua::State* state = CurrentState();
    if (!state) throw std::runtime_error("Lua state is not available");
    state->DoString(code, chunkName);
}

namespace {

std::chrono::steady_clock::time_point g_deadline;
double g_limitSeconds = 0;

// Called once per 10000 VM instructions while RunBounded() has it installed. It removes itself
// before raising, so it does not fire again while the error unwinds.
void StopWhenLate(lua_State* L, lua_Debug*) {
    if (std::chrono::steady_clock::now() < g_deadline) return;
    lua_sethook(L, nullptr, 0, 0);
    luaL_error(L, "script ran longer than %d s and was stopped", static_cast<int>(g_limitSeconds));
}

}  // namespace

void RunBounded(const std::string& code, const std::string& chunkName, double seconds) {
    lua::State* state = CurrentState();
    if (!state) throw std::runtime_error("Lua state is not available");
    lua_State* L = state->L();
    const int top = lua_gettop(L);
    // Loading comes before any mode change, so a syntax error throws with nothing to restore.
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) lua::ThrowError(L);
    // Compiled traces never call hooks, so the chunk runs interpreted, from fresh code.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_FLUSH);
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
    g_limitSeconds = seconds;
    g_deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(seconds));
    lua_sethook(L, StopWhenLate, LUA_MASKCOUNT, 10000);
    // Needed after success and failure alike; setting the stack back to top drops whatever the
    // call left behind.
    auto restore = [L, top] {
        lua_sethook(L, nullptr, 0, 0);
        luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_ON);
        lua_settop(L, top);
    };
    try {
        lua::ProtectedCall(L, 0, 0);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

lua::Value Global(const std::string& name) {
    lua::State* state = CurrentState();
    if (!state) return {};
    lua_State* L = state->L();
    lua_getglobal(L, name.c_str());
    lua::Value v = lua::Value::FromStack(L, -1);
    lua_pop(L, 1);
    return v;
}

lua::Table GetTable(const std::string& name) {
    HallFramework::LuaManager* host = HallFramework::LuaManager::inst;
    if (!host || !CurrentState()) return {};
    return host->GetTable(name);
}

lua::Value Field(const lua::Table& table, const char* key) {
    if (!table.IsAlive()) return {};
    lua_State* L = table.MainState();
    table.Push(L);
    lua_getfield(L, -1, key);
    lua::Value v = lua::Value::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

lua::Value Index(const lua::Table& table, int index) {
    if (!table.IsAlive()) return {};
    lua_State* L = table.MainState();
    table.Push(L);
    // Raw access skips metamethods, which lua_getfield in Field() honours. Both functions pop two
    // slots, the value and the table.
    lua_rawgeti(L, -1, index);
    lua::Value v = lua::Value::FromStack(L, -1);
    lua_pop(L, 2);
    return v;
}

}  // namespace Assets::Common::Tool::console_lua
