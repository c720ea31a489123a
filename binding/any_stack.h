#pragma once
// Host values of unknown type (arrays of objects) pushed by the runtime's rules.
#include <any>
#include <vector>

#include "binding/stack.h"

namespace lua {

// Pushes a std::any holding a number, boolean, text, byte array, vector, script value or engine
// object; anything else is pushed as nil.
void PushAny(lua_State* L, const std::any& v);

template <>
struct Stack<std::any> {
    static void push(lua_State* L, const std::any& v) { PushAny(L, v); }
};

}  // namespace lua
