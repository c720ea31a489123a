#pragma once
// Host values of unknown type (arrays of objects) pushed by the runtime's rules.
#include <any>
#include <vector>

#include "binding/stack.h"

namespace lua {

// Pushes a std::any holding a number, boolean, text, byte array, vector, script value or engine
// object; anything else is pushed as nil.
void PushAny(lua_State* L, const std::any& v);

// Teaches PushAny one more held type (a host class registered elsewhere); main thread, before use.
using AnyPusher = bool (*)(lua_State* L, const std::any& v);
void AddAnyPusher(AnyPusher pusher);

// An AnyPusher for values of type T.
template <class T>
bool PushAnyAs(lua_State* L, const std::any& v) {
    if (const T* p = std::any_cast<T>(&v)) {
        Stack<T>::push(L, *p);
        return true;
    }
    return false;
}

template <>
struct Stack<std::any> {
    static void push(lua_State* L, const std::any& v) { PushAny(L, v); }
};

}  // namespace lua
