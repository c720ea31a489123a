/*
 * Opens the native modules on one Lua state and makes them reachable through require. pb,
 * sproto.core and protobuf.c get a table that raises on a missing key; the others run their
 * libraries' own open functions. The registry's _LOADED table is package.loaded, so the package
 * library must be open first.
 */
#include "scripting/native_modules.h"

extern "C" {
int luaopen_lpeg(lua_State* L);
int luaopen_bit(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}

namespace {

// Runs as __index with the table at 1 and the key at 2; the module name travels as the closure's
// upvalue. Reading pb.encode therefore raises "pb.encode is not available: ...", and a key that is
// neither string nor number prints as "?".
int MissingFeature(lua_State* L) {
    const char* module = lua_tostring(L, lua_upvalueindex(1));
    const char* key = lua_tostring(L, 2);
    return luaL_error(L, "%s.%s is not available: the %s module has no implementation in this host", module,
                      key ? key : "?", module);
}

// A module table whose every missing member raises when read.
int OpenUnavailable(lua_State* L, const char* name) {
    lua_newtable(L);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "_NAME");
    lua_createtable(L, 0, 1);
    lua_pushstring(L, name);
    lua_pushcclosure(L, &MissingFeature, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    // Open drops the returned table, so this entry is what keeps it and lets require find it.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
    return 1;
}

void Open(lua_State* L, lua_CFunction f) {
    lua_pushcfunction(L, f);
    lua_call(L, 0, 0);
}

int PreloadSocketCore(lua_State* L) { return luaopen_socket_core(L); }

}  // namespace

extern "C" {
int luaopen_pb(lua_State* L) { return OpenUnavailable(L, "pb"); }
int luaopen_sproto_core(lua_State* L) { return OpenUnavailable(L, "sproto.core"); }
int luaopen_protobuf_c(lua_State* L) { return OpenUnavailable(L, "protobuf.c"); }
}

namespace HallFramework {

void OpenNativeModules(lua_State* L) {
    Open(L, &luaopen_pb);
    Open(L, &luaopen_sproto_core);
    Open(L, &luaopen_protobuf_c);
    Open(L, &luaopen_lpeg);
    Open(L, &luaopen_bit);
    Open(L, &luaopen_socket_core);

    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    lua_pushcfunction(L, &luaopen_cjson);
    lua_call(L, 0, 1);
    lua_setfield(L, -2, "cjson");
    lua_pushcfunction(L, &luaopen_cjson_safe);
    lua_call(L, 0, 1);
    lua_setfield(L, -2, "cjson.safe");

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, &PreloadSocketCore);
    lua_setfield(L, -2, "socket.core");
    lua_pop(L, 2);

    // Also drops the loaded table and whatever the caller had pushed.
    lua_settop(L, 0);
}

}  // namespace HallFramework
