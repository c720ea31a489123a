/*
 * Keeps script values reachable from host code by holding each in the Lua registry. A copied
 * handle takes a registry slot of its own, a moved one passes its slot on, and Dispose gives the
 * slot back. The shared core tells whether the state is still open, so a handle that outlives it
 * counts as empty. Value carries plain data by copy and uses these handles for the rest.
 */
#include "binding/handles.h"

#include "binding/object_stack.h"
#include "binding/state.h"

namespace lua {

Handle::Handle(lua_State* L, int index) {
    if (lua_isnoneornil(L, index)) return;
    State* s = State::From(L);
    if (!s) return;
    core_ = s->Core();
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
    lua_pushvalue(L, index);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
}

Handle::Handle(const Handle& o) : core_(o.core_) {
    if (o.IsAlive()) {
        lua_rawgeti(core_->L, LUA_REGISTRYINDEX, o.ref_);
        ref_ = luaL_ref(core_->L, LUA_REGISTRYINDEX);
    }
}

Handle::Handle(Handle&& o) noexcept : core_(std::move(o.core_)), ref_(o.ref_) { o.ref_ = LUA_NOREF; }

Handle& Handle::operator=(const Handle& o) {
    if (this != &o) {
        Handle copy(o);
        *this = std::move(copy);
    }
    return *this;
}

Handle& Handle::operator=(Handle&& o) noexcept {
    if (this != &o) {
        Dispose();
        core_ = std::move(o.core_);
        ref_ = o.ref_;
        o.ref_ = LUA_NOREF;
    }
    return *this;
}

void Handle::Dispose() {
    // Once the state is closed its registry is gone, so only the number is reset.
    if (ref_ != LUA_NOREF && ref_ != LUA_REFNIL && core_ && core_->L) luaL_unref(core_->L, LUA_REGISTRYINDEX, ref_);
    ref_ = LUA_NOREF;
}

void Handle::Push(lua_State* L) const {
    if (IsAlive())
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
        lua_pushnil(L);
}

bool Handle::SameValue(const Handle& other) const {
    // Two dead handles count as equal; a dead and a live one do not.
    if (!IsAlive() || !other.IsAlive()) return !IsAlive() && !other.IsAlive();
    if (ref_ == other.ref_) return true;
    lua_State* L = core_->L;
    Push(L);
    other.Push(L);
    // Raw comparison runs no __eq metamethod; slots 5 and 9 holding the same table compare equal.
    bool eq = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return eq;
}

Function Table::GetFunction(const char* key) const {
    if (!IsAlive()) return {};
    lua_State* L = core_->L;
    Push(L);
    lua_getfield(L, -1, key);
    Function f;
    if (lua_isfunction(L, -1)) f = Function(L, -1);
    lua_pop(L, 2);
    return f;
}

Value Value::FromStack(lua_State* L, int i) {
    switch (lua_type(L, i)) {
        case LUA_TNIL:
        case LUA_TNONE: return {};
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, i) != 0);
        case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, i)));
        case LUA_TSTRING: {
            size_t n = 0;
            // The length is passed on, so zero bytes inside the string survive.
            const char* s = lua_tolstring(L, i, &n);
            return Value(std::string(s, n));
        }
        case LUA_TFUNCTION: return Value(Function(L, i));
        case LUA_TTABLE: return Value(Table(L, i));
        default: return Value(Handle(L, i));
    }
}

void Value::Push(lua_State* L) const {
    std::visit(
        [L](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                lua_pushnil(L);
            else if constexpr (std::is_same_v<T, bool>)
                lua_pushboolean(L, v);
            else if constexpr (std::is_same_v<T, double>)
                lua_pushnumber(L, v);
            else if constexpr (std::is_same_v<T, std::string>)
                lua_pushlstring(L, v.data(), v.size());
            else
                v.Push(L);
        },
        v_);
}

// With i 2, no argument there and "number" expected, the message is "bad argument #2 (number
// expected, got no value)".
void ThrowTypeError(lua_State* L, int i, const char* expected) {
    throw ArgError(i, std::string(expected) + " expected, got " +
                          (lua_type(L, i) == LUA_TNONE ? "no value" : luaL_typename(L, i)));
}

}  // namespace lua
