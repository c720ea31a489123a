/*
 * Walks the weak by-id cache and copies out the class name and liveness of each box that has a
 * class, leaving the Lua stack as it was found.
 */
#include "binding/referenced_objects.h"

#include "binding/class_registry.h"
#include "binding/lua_api.h"
#include "binding/registry_keys.h"

namespace lua {

std::vector<ReferencedObject> ReferencedObjects(lua_State* L) {
    std::vector<ReferencedObject> out;
    const int top = lua_gettop(L);
    PushSlot(L, slot::kObjectsById);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (Box* b = ToBox(L, -1); b && b->cls) out.push_back({b->cls->name, b->IsAlive()});
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return out;
}

}  // namespace lua
