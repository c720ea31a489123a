#include "binding/runtime_scripts.h"

#include <stdexcept>
#include <string>

#include "binding/state.h"
#include "binding/value_types.h"

namespace lua {

void StoreValueMetatables(lua_State* L) {
    lua_getglobal(L, "Engine");
    for (int k = 0; k < static_cast<int>(ValueKind::Count); ++k) {
        lua_getfield(L, -1, kValueKindNames[k]);
        lua_rawseti(L, LUA_REGISTRYINDEX, slot::kValueMetaBase - k);
    }
    lua_pop(L, 1);
}

void RunValueScripts(State& state) {
    state.DoString(embedded::Script("value_types"), "=value_types");
    StoreValueMetatables(state.L());
}

void RunRuntimeScripts(State& state) {
    for (const char* name : {"events", "coroutine"}) {
        std::string_view text = embedded::Script(name);
        if (!text.empty()) state.DoString(text, std::string("=") + name);
    }
}

}  // namespace lua
