#pragma once
// An engine object a script made (Material.New, a clip from bytes): its userdata owns it, so it
// lives while the script holds it or anything else shares it (a renderer's material, a source's
// clip). Engine objects otherwise cross to scripts as weak references.
#include <memory>

#include "binding/lua.h"

namespace hall {
template <class T>
struct ScriptOwned {
    std::shared_ptr<T> object;
};
}  // namespace hall

namespace lua {
template <class T>
struct IsObjectExcluded<hall::ScriptOwned<T>> : std::true_type {};
template <class T>
struct Stack<hall::ScriptOwned<T>> {
    static void push(lua_State* L, const hall::ScriptOwned<T>& o) {
        Stack<T*>::push(L, o.object.get());
        if (Box* b = ToBox(L, -1); b && o.object) b->keep = o.object;
    }
};
}  // namespace lua
