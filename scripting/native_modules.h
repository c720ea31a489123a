#pragma once
// The native Lua modules the scripts expect, opened in the host's order.
#include "binding/lua_api.h"

extern "C" {
// Modules without a library on this platform: they open, and every feature raises a clear error.
int luaopen_pb(lua_State* L);
int luaopen_sproto_core(lua_State* L);
int luaopen_protobuf_c(lua_State* L);
}

namespace HallFramework {

// pb, sproto.core, protobuf.c, lpeg, bit, socket.core; cjson and cjson.safe into the loaded table;
// socket.core also in package.preload. Leaves the stack empty.
void OpenNativeModules(lua_State* L);

}  // namespace HallFramework
