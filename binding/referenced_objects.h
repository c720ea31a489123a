#pragma once
// The engine objects a script state holds right now (its userdata cache), for overlays that
// count what scripts keep: each with the class scripts see it as and whether it still lives.
#include <string>
#include <vector>

struct lua_State;

namespace lua {

struct ReferencedObject {
    std::string typeName;
    bool alive = false;
};

std::vector<ReferencedObject> ReferencedObjects(lua_State* L);

}  // namespace lua
