#include "scripting/string_list_view.h"

#include <algorithm>

namespace hall {

namespace {

constexpr const char* kMeta = "hall.StringListView";

// Lua errors are raised before any C++ object of the call exists.
std::vector<std::string>& Self(lua_State* L) {
    return **static_cast<std::vector<std::string>**>(luaL_checkudata(L, 1, kMeta));
}

std::string Text(lua_State* L, int i) {
    std::size_t n = 0;
    const char* s = luaL_checklstring(L, i, &n);
    return std::string(s, n);
}

int Add(lua_State* L) {
    luaL_checkstring(L, 2);
    Self(L).push_back(Text(L, 2));
    return 0;
}

int Remove(lua_State* L) {
    luaL_checkstring(L, 2);
    auto& list = Self(L);
    auto it = std::find(list.begin(), list.end(), Text(L, 2));
    const bool found = it != list.end();
    if (found) list.erase(it);
    lua_pushboolean(L, found);
    return 1;
}

int Clear(lua_State* L) {
    Self(L).clear();
    return 0;
}

int Contains(lua_State* L) {
    luaL_checkstring(L, 2);
    auto& list = Self(L);
    lua_pushboolean(L, std::find(list.begin(), list.end(), Text(L, 2)) != list.end());
    return 1;
}

int ToTable(lua_State* L) {
    auto& list = Self(L);
    lua_createtable(L, static_cast<int>(list.size()), 0);
    for (std::size_t k = 0; k < list.size(); ++k) {
        lua_pushlstring(L, list[k].data(), list[k].size());
        lua_rawseti(L, -2, static_cast<int>(k + 1));
    }
    return 1;
}

int Len(lua_State* L) {
    lua_pushinteger(L, static_cast<lua_Integer>(Self(L).size()));
    return 1;
}

int Index(lua_State* L) {
    auto& list = Self(L);
    if (lua_type(L, 2) == LUA_TNUMBER) {
        const lua_Integer k = lua_tointeger(L, 2);
        if (k < 1 || static_cast<std::size_t>(k) > list.size()) return 0;
        const std::string& s = list[static_cast<std::size_t>(k - 1)];
        lua_pushlstring(L, s.data(), s.size());
        return 1;
    }
    if (lua_type(L, 2) == LUA_TSTRING && std::string_view(lua_tostring(L, 2)) == "Count") return Len(L);
    luaL_getmetatable(L, kMeta);
    lua_getfield(L, -1, "methods");
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    return 1;
}

int NewIndex(lua_State* L) {
    auto& list = Self(L);
    const lua_Integer k = luaL_checkinteger(L, 2);
    luaL_checkstring(L, 3);
    if (k < 1 || static_cast<std::size_t>(k) > list.size() + 1) {
        return luaL_error(L, "ModuleList index %d out of range 1..%d", static_cast<int>(k),
                          static_cast<int>(list.size() + 1));
    }
    if (static_cast<std::size_t>(k) == list.size() + 1) {
        list.push_back(Text(L, 3));
    } else {
        list[static_cast<std::size_t>(k - 1)] = Text(L, 3);
    }
    return 0;
}

int ToString(lua_State* L) {
    lua_pushfstring(L, "StringList (%d)", static_cast<int>(Self(L).size()));
    return 1;
}

}  // namespace

void PushStringListView(lua_State* L, std::vector<std::string>* list) {
    auto** box = static_cast<std::vector<std::string>**>(lua_newuserdata(L, sizeof(list)));
    *box = list;
    if (luaL_newmetatable(L, kMeta)) {
        const luaL_Reg meta[] = {
            {"__index", Index}, {"__newindex", NewIndex}, {"__len", Len}, {"__tostring", ToString}, {nullptr, nullptr}};
        luaL_register(L, nullptr, meta);
        const luaL_Reg methods[] = {{"Add", Add},           {"Remove", Remove},   {"Clear", Clear},
                                    {"Contains", Contains}, {"ToTable", ToTable}, {nullptr, nullptr}};
        lua_newtable(L);
        luaL_register(L, nullptr, methods);
        lua_setfield(L, -2, "methods");
    }
    lua_setmetatable(L, -2);
}

}  // namespace hall
