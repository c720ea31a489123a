#pragma once
// Host-to-script calls through handles.
#include "binding/handles.h"
#include "binding/object_stack.h"
#include "binding/stack.h"
#include "binding/state.h"

namespace lua {

// The default of a result type: what a call answers when there is no script function.
template <class R>
R DefaultResult() {
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// Runs the call prepared above `top` (traceback handler, function, `nargs` arguments) and
// converts its one result; the stack is back at `top` afterwards, errors included. `what` names
// the callee when the result does not convert.
template <class R>
R CallForResult(lua_State* L, int top, int nargs, const char* what) {
    try {
        CallWithHandler(L, top + 1, nargs, std::is_void_v<R> ? 0 : 1);
        if constexpr (std::is_void_v<R>) {
            lua_settop(L, top);
        } else {
            R r = Stack<Bare<R>>::check(L, -1);
            lua_settop(L, top);
            return r;
        }
    } catch (const ArgError& e) {
        lua_settop(L, top);
        throw LuaException(std::string("result of the script ") + what + ": " + e.detail(), "");
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

template <class... A>
std::vector<Value> Function::Call(const A&... args) const {
    if (!IsAlive()) throw std::runtime_error("calling a disposed script function");
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    try {
        PushAll(L, args...);
        ProtectedCall(L, sizeof...(A), LUA_MULTRET);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    int n = lua_gettop(L) - top;
    std::vector<Value> out;
    out.reserve(n);
    for (int i = 1; i <= n; ++i) out.push_back(Value::FromStack(L, top + i));
    lua_settop(L, top);
    return out;
}

template <class R, class... A>
R Function::Invoke(const A&... args) const {
    if (!IsAlive()) throw std::runtime_error("calling a disposed script function");
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    PushSlot(L, slot::kTraceback);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    try {
        PushAll(L, args...);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    return CallForResult<R>(L, top, sizeof...(A), "function");
}

template <class T>
T Table::Get(const char* key) const {
    if (!IsAlive()) throw std::runtime_error("reading a disposed script table");
    lua_State* L = core_->L;
    Push(L);
    lua_getfield(L, -1, key);
    try {
        T v = Stack<Bare<T>>::check(L, -1);
        lua_pop(L, 2);
        return v;
    } catch (...) {
        lua_pop(L, 2);
        throw;
    }
}

template <class T>
void Table::Set(const char* key, const T& value) const {
    if (!IsAlive()) throw std::runtime_error("writing a disposed script table");
    lua_State* L = core_->L;
    Push(L);
    Stack<Bare<T>>::push(L, value);
    lua_setfield(L, -2, key);
    lua_pop(L, 1);
}

}  // namespace lua
