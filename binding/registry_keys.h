#pragma once
// Registry slots of the runtime. Each state keeps its slots as luaL_ref references (array part
// of the registry, so reading one is an index, not a hash lookup).
#include "binding/lua_api.h"

namespace lua::slot {

constexpr int kState = -7001;  // lightuserdata: the owning State (State::From's slow path)

enum : int {
    kTraceback,          // the message handler used by every protected call
    kObjectsByPtr,       // weak-valued: host pointer -> userdata
    kObjectsById,        // weak-valued: engine instance id -> userdata
    kObjectCacheThread,  // the thread whose globals are kObjectsById (State::objectCacheThread)
    kSharedGc,           // __gc, __tostring, __eq shared by every class
    kSharedToString,
    kSharedEq,
    kValueMeta0,  // value type metatables, kValueMeta0 + ValueKind
    kCount = kValueMeta0 + 8
};

}  // namespace lua::slot

namespace lua {

// Pushes the slot's value (nil when unset). Defined in state.h.
void PushSlot(lua_State* L, int slot);
// Stores the value on top into the slot, popping it.
void StoreSlot(lua_State* L, int slot);

}  // namespace lua
