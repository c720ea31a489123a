#pragma once
// An engine object a script made (Material.New, a generated picture): its userdata owns it, so
// it lives while the script holds it or anything else shares it. Engine objects otherwise cross
// as watching handles that own nothing.
#include <memory>

#include "binding/object_stack.h"

namespace lua {

template <class T>
struct ScriptOwned {
    std::shared_ptr<T> object;
};

template <class T>
struct IsObjectExcluded<ScriptOwned<T>> : std::true_type {};
template <class T>
struct Stack<ScriptOwned<T>> {
    static void push(lua_State* L, const ScriptOwned<T>& o) {
        Stack<T*>::push(L, o.object.get());
        if (Box* b = ToBox(L, -1); b && o.object) b->keep = o.object;
    }
};

}  // namespace lua
