/*
 * Runs the embedded Lua scripts and keeps what they produce: value metatables move from the global
 * `Engine` into registry slots, and the table returned by the events script becomes the loop
 * hooks.
 */
#include "binding/runtime_scripts.h"

#include <stdexcept>
#include <string>

#include "binding/state.h"
#include "binding/value_types.h"
#include "engine/core/debug.h"

namespace lua {

void StoreValueMetatables(lua_State* L) {
    lua_getglobal(L, "Engine");
    for (int k = 0; k < static_cast<int>(ValueKind::Count); ++k) {
        lua_getfield(L, -1, kValueKindNames[k]);
        // StoreSlot pops the field, so `Engine` is on top again for the next kind.
        StoreSlot(L, slot::kValueMeta0 + k);
    }
    lua_pop(L, 1);
}

void RunValueScripts(State& state) {
    state.DoString(embedded::Script("value_types"), "=value_types");
    StoreValueMetatables(state.L());
}

namespace {

int LogScriptError(lua_State* L) {
    engine::Debug::LogError(luaL_optstring(L, 1, "script error"));
    return 0;
}

}  // namespace

void RunRuntimeScripts(State& state) {
    lua_State* L = state.L();
    std::string_view text = embedded::Script("events");
    if (luaL_loadbuffer(L, text.data(), text.size(), "=events") != 0) ThrowError(L);
    lua_pushcfunction(L, &LogScriptError);
    ProtectedCall(L, 1, 1);
    // The handle is made while the result is still on the stack.
    state.Extension<RuntimeHooks>().loop = Table(L, -1);
    lua_pop(L, 1);
}

}  // namespace lua
