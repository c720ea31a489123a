/*
 * Converts single values between C++ and the Lua stack, with the rule picked at compile time from
 * the C++ type. `is` only looks at the Lua type, `check` reads the value and throws on a mismatch,
 * and `tryCheck`, where present, returns false instead. Optionals and vectors build on the rule of
 * their element type. `is` can be stricter than `check`: some checks read nil or a missing
 * argument that `is` refuses, which matters when overloads are picked.
 */
#pragma once
// Push and check rules between host values and script values. Stack<T> has:
//   push(L, v)      pushes v
//   check(L, i)     reads argument i or throws ArgError naming what was expected
//   is(L, i)        whether argument i converts (used to pick overloads)
// Class objects use the rules of object_stack.h; value types those of value_types.h.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "binding/exception.h"
#include "binding/handles.h"
#include "binding/lua_api.h"
#include "engine/core/bytes.h"

namespace lua {

// Dropping const and references lets a literal passed to PushAll as `const char(&)[6]` select
// Stack<char[6]>.
template <class T>
using Bare = std::remove_cvref_t<T>;

// Thrown by checks; the caller adds the argument number and the function name.
[[noreturn]] void ThrowTypeError(lua_State* L, int index, const char* expected);

// `Enable` lets one specialisation cover a whole family of types, such as all enums, through
// enable_if.
template <class T, class Enable = void>
struct Stack;  // class objects: object_stack.h

// Classes that cross as script values (strings, value types, handles, containers), not as
// host objects: a reference to one is pushed as a copy, never as a pointer into its owner.
template <class T>
struct IsObjectExcluded : std::false_type {};
// These entries match the exact type only: a class derived from Handle or Table does not inherit
// the exclusion and needs its own.
template <>
struct IsObjectExcluded<std::string> : std::true_type {};
template <>
struct IsObjectExcluded<std::string_view> : std::true_type {};
template <>
struct IsObjectExcluded<Value> : std::true_type {};
template <>
struct IsObjectExcluded<Handle> : std::true_type {};
template <>
struct IsObjectExcluded<Function> : std::true_type {};
template <>
struct IsObjectExcluded<Table> : std::true_type {};

// The Lua type must be number, so the string "12" is refused although Lua itself would convert it.
// `is` cannot tell an integer parameter from a floating one, so overloads that differ only in that
// both match.
template <class T>
struct Stack<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void push(lua_State* L, T v) { lua_pushnumber(L, static_cast<lua_Number>(v)); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowTypeError(L, i, "number");
        return FromNumber(lua_tonumber(L, i));
    }
    // check() without the throw: false (out untouched) when argument i is not a number.
    static bool tryCheck(lua_State* L, int i, T& out) {
        if (lua_type(L, i) != LUA_TNUMBER) return false;
        out = FromNumber(lua_tonumber(L, i));
        return true;
    }
    // NaN becomes 0 for integer types, since casting it would be undefined. Floating types take
    // the plain cast.
    static T FromNumber(lua_Number n) {
        if constexpr (std::is_integral_v<T>) {
            // Truncate toward zero as the host's number casts do; out-of-range values saturate.
            if (!(n == n)) return T{};
            // Clamping comes before the cast because an out-of-range cast is undefined: for
            // uint8_t, 300 gives 255 and -2 gives 0. The comparison is >= because the largest
            // 64-bit value rounds up to 2^63 as a double, which no longer fits.
            if (n >= static_cast<lua_Number>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
            if (n <= static_cast<lua_Number>(std::numeric_limits<T>::lowest())) return std::numeric_limits<T>::lowest();
            // In range here, so 3.9 gives 3 and -3.9 gives -3.
            return static_cast<T>(n);
        } else {
            return static_cast<T>(n);
        }
    }
};

// Enums cross as plain numbers and the script value carries no enum type, so `is` also matches
// where a numeric overload would.
template <class T>
struct Stack<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void push(lua_State* L, T v) { lua_pushinteger(L, static_cast<lua_Integer>(v)); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TNUMBER; }
    static T check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowTypeError(L, i, "number");
        return static_cast<T>(lua_tointeger(L, i));
    }
    static bool tryCheck(lua_State* L, int i, T& out) {
        if (lua_type(L, i) != LUA_TNUMBER) return false;
        out = static_cast<T>(lua_tointeger(L, i));
        return true;
    }
};

// Only a real boolean satisfies `is`, while `check` also reads nil and a missing argument as
// false. Lua truthiness is not applied: the number 1 is an error, not true.
template <>
struct Stack<bool> {
    static void push(lua_State* L, bool v) { lua_pushboolean(L, v); }
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN; }
    static bool check(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, i) != 0;
        if (t == LUA_TNIL || t == LUA_TNONE) return false;
        ThrowTypeError(L, i, "boolean");
    }
    static bool tryCheck(lua_State* L, int i, bool& out) {
        int t = lua_type(L, i);
        if (t != LUA_TBOOLEAN && t != LUA_TNIL && t != LUA_TNONE) return false;
        // Nil and a missing argument write false to `out` and count as success; `out` is left
        // alone only when the function returns false.
        out = t == LUA_TBOOLEAN && lua_toboolean(L, i) != 0;
        return true;
    }
};

// Numbers are refused rather than converted, because lua_tolstring would turn the number on the
// stack into a string in place. A missing argument fails both `is` and `check`; only an explicit
// nil reads as empty.
template <>
struct Stack<std::string_view> {
    static void push(lua_State* L, std::string_view v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool is(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    // Valid while the argument stays on the stack. nil reads as the empty text.
    static std::string_view check(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TSTRING) {
            // The length comes from Lua, so text with embedded zero bytes arrives whole.
            size_t n = 0;
            const char* s = lua_tolstring(L, i, &n);
            return {s, n};
        }
        if (t == LUA_TNIL) return {};
        ThrowTypeError(L, i, "string");
    }
};

template <>
struct Stack<std::string> {
    static void push(lua_State* L, const std::string& v) { lua_pushlstring(L, v.data(), v.size()); }
    static bool is(lua_State* L, int i) { return Stack<std::string_view>::is(L, i); }
    // The copy lets the result outlive the stack value that the view points into.
    static std::string check(lua_State* L, int i) { return std::string(Stack<std::string_view>::check(L, i)); }
};

// Push only: with no `check`, this type cannot be read as a script argument. A null pointer
// becomes nil.
template <>
struct Stack<const char*> {
    static void push(lua_State* L, const char* v) {
        if (v)
            lua_pushstring(L, v);
        else
            lua_pushnil(L);
    }
};
// Serves string literals. The text ends at the first zero byte, so the array must contain one.
template <std::size_t N>
struct Stack<char[N]> {
    static void push(lua_State* L, const char* v) { lua_pushstring(L, v); }
};

// Script byte strings: host byte arrays cross as Lua strings.
using engine::Bytes;
template <>
struct Stack<Bytes> {
    static void push(lua_State* L, const Bytes& v) {
        lua_pushlstring(L, reinterpret_cast<const char*>(v.data()), v.size());
    }
    static bool is(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TNIL;
    }
    // Copies the bytes out, with nil giving an empty array as it does for text.
    static Bytes check(lua_State* L, int i) {
        std::string_view s = Stack<std::string_view>::check(L, i);
        return Bytes(s.begin(), s.end());
    }
};

template <>
struct Stack<std::nullptr_t> {
    static void push(lua_State* L, std::nullptr_t) { lua_pushnil(L); }
};

template <class T>
struct Stack<std::optional<T>> {
    static void push(lua_State* L, const std::optional<T>& v) {
        if (v)
            Stack<T>::push(L, *v);
        else
            lua_pushnil(L);
    }
    static bool is(lua_State* L, int i) { return lua_isnoneornil(L, i) || Stack<T>::is(L, i); }
    static std::optional<T> check(lua_State* L, int i) {
        // Tested before the rule of T, so nil gives nullopt even where T would accept it:
        // optional<string> yields no value, not an empty string.
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Stack<T>::check(L, i);
    }
};

// Arrays cross as sequences (1-based tables).
template <class T>
struct Stack<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    // Element k lands at index k + 1, so v[0] is t[1] in the script. Arrays of uint8_t are
    // excluded from this rule.
    static void push(lua_State* L, const std::vector<T>& v) {
        lua_createtable(L, static_cast<int>(v.size()), 0);
        for (std::size_t k = 0; k < v.size(); ++k) {
            Stack<T>::push(L, v[k]);
            lua_rawseti(L, -2, static_cast<int>(k + 1));
        }
    }
    // Looks only at the outer type. Elements are first tested in `check`, so overloads taking
    // different vectors all match a table.
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE; }
    static std::vector<T> check(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, "table");
        // Pushing elements shifts what a negative index refers to, so it is made absolute first:
        // with 5 values on the stack, -1 becomes 5.
        int abs = i > 0 ? i : lua_gettop(L) + i + 1;
        std::size_t n = lua_objlen(L, abs);
        std::vector<T> out;
        out.reserve(n);
        for (std::size_t k = 1; k <= n; ++k) {
            lua_rawgeti(L, abs, static_cast<int>(k));
            try {
                out.push_back(Stack<T>::check(L, -1));
            } catch (...) {
                // Drops the element before passing the error on, so the stack is balanced for
                // whoever catches it.
                lua_pop(L, 1);
                throw;
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

template <>
struct Stack<Value> {
    static void push(lua_State* L, const Value& v) { v.Push(L); }
    // Matches anything, so an overload taking a Value never rules itself out; the same goes for
    // Handle below.
    static bool is(lua_State*, int) { return true; }
    static Value check(lua_State* L, int i) { return Value::FromStack(L, i); }
};

template <>
struct Stack<Handle> {
    static void push(lua_State* L, const Handle& v) { v.Push(L); }
    static bool is(lua_State*, int) { return true; }
    static Handle check(lua_State* L, int i) { return Handle(L, i); }
};

// Nil is accepted by both tests, but a missing argument only by `check`. An overload with a
// trailing Function is therefore not matched by `is` when that argument is left out. Table follows
// the same rule.
template <>
struct Stack<Function> {
    static void push(lua_State* L, const Function& v) { v.Push(L); }
    static bool is(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TFUNCTION || t == LUA_TNIL;
    }
    static Function check(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t != LUA_TFUNCTION && t != LUA_TNIL && t != LUA_TNONE) ThrowTypeError(L, i, "function");
        return Function(L, i);
    }
};

template <>
struct Stack<Table> {
    static void push(lua_State* L, const Table& v) { v.Push(L); }
    static bool is(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TTABLE || t == LUA_TNIL;
    }
    static Table check(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t != LUA_TTABLE && t != LUA_TNIL && t != LUA_TNONE) ThrowTypeError(L, i, "table");
        return Table(L, i);
    }
};

// Pushes each argument in order.
template <class... A>
inline void PushAll([[maybe_unused]] lua_State* L, const A&... args) {
    (Stack<Bare<A>>::push(L, args), ...);
}

}  // namespace lua
