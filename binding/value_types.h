/*
 * Converts engine value structs to Lua tables and back through Stack specialisations. A push
 * creates the table, writes its fields and lastly attaches the metatable kept in the registry slot
 * of its kind; Bounds and Ray nest two Vector3 tables built the same way. A check is looser: it
 * takes a table of whatever class as long as the fields have the right types, while is compares
 * the metatable itself. StoreValueMetatables has to fill the slots before the first push or is,
 * since both read them.
 */
#pragma once
// The engine's value types cross as tables {x=..,y=..} carrying the runtime's metatables
// (scripts/value_types.lua).
#include "binding/registry_keys.h"
#include "binding/stack.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace lua {

// The order is shared: the number of a kind indexes kValueKindNames and is added to
// slot::kValueMeta0. Vector4 is 2, so it uses kValueKindNames[2] and slot kValueMeta0 + 2. Moving
// or inserting a kind means changing names and slots in step.
enum class ValueKind { Vector2, Vector3, Vector4, Quaternion, Color, Rect, Bounds, Ray, Count };
inline constexpr const char* kValueKindNames[] = {"Vector2", "Vector3", "Vector4", "Quaternion",
                                                  "Color",   "Rect",    "Bounds",  "Ray"};

template <>
struct IsObjectExcluded<engine::Vector2> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Vector3> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Vector4> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Quaternion> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Color> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Rect> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Bounds> : std::true_type {};
template <>
struct IsObjectExcluded<engine::Ray> : std::true_type {};

// Reads the value classes the runtime's script defined into the registry slots.
void StoreValueMetatables(lua_State* L);

// Compares by identity with lua_rawequal, so no __eq metamethod runs and a lookalike class doesn't
// match. lua_getmetatable pushes nothing when there is no metatable, so the early return needs no
// pop.
inline bool IsValueOf(lua_State* L, int i, ValueKind k) {
    if (!lua_getmetatable(L, i)) return false;
    PushSlot(L, slot::kValueMeta0 + static_cast<int>(k));
    bool eq = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return eq;
}

// lua_getfield honours __index, so a field inherited through a metatable counts too. argIndex
// serves the error text only and may differ from t, as it does for nested vectors.
inline float ReadField(lua_State* L, int t, const char* key, int argIndex) {
    lua_getfield(L, t, key);
    // lua_type, unlike lua_isnumber, keeps numeric strings out: x = "5" is refused. The value is
    // popped before the throw, so the stack is level on both paths.
    if (lua_type(L, -1) != LUA_TNUMBER) {
        lua_pop(L, 1);
        throw ArgError(argIndex, std::string("field ") + key + " must be a number");
    }
    float v = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return v;
}

// Expects the table on top; the pushed number moves it to -2 and lua_setfield pops the number, so
// the table is on top again for the next call.
inline void WriteField(lua_State* L, const char* key, float v) {
    lua_pushnumber(L, v);
    lua_setfield(L, -2, key);
}

template <class T, ValueKind K>
struct ValueStackBase {
    static void begin(lua_State* L, int fields) { lua_createtable(L, 0, fields); }
    // Runs after the fields are written, so the writes hit a table without a metatable and can't
    // trigger __newindex. lua_setmetatable pops the metatable, leaving the finished table as the
    // one pushed value.
    static void end(lua_State* L) {
        PushSlot(L, slot::kValueMeta0 + static_cast<int>(K));
        lua_setmetatable(L, -2);
    }
    // Userdata and strings can have metatables as well, hence the type test first.
    static bool is(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE && IsValueOf(L, i, K); }
    // Turns a relative index into an absolute one that stays valid while reads push values: with
    // five values on the stack, -1 becomes 5 - 1 + 1 = 5 and -2 becomes 4. The metatable isn't
    // looked at, so a plain {x=1, y=2} passes as a Vector2.
    static int table(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowTypeError(L, i, kValueKindNames[static_cast<int>(K)]);
        return i > 0 ? i : lua_gettop(L) + i + 1;
    }
};

template <>
struct Stack<engine::Vector2> : ValueStackBase<engine::Vector2, ValueKind::Vector2> {
    static void push(lua_State* L, const engine::Vector2& v) {
        begin(L, 2);
        WriteField(L, "x", v.x);
        WriteField(L, "y", v.y);
        end(L);
    }
    static engine::Vector2 check(lua_State* L, int i) {
        int t = table(L, i);
        // Braced initialisers are evaluated left to right, so with both fields bad the error names
        // x.
        return {ReadField(L, t, "x", i), ReadField(L, t, "y", i)};
    }
};

template <>
struct Stack<engine::Vector3> : ValueStackBase<engine::Vector3, ValueKind::Vector3> {
    static void push(lua_State* L, const engine::Vector3& v) {
        begin(L, 3);
        WriteField(L, "x", v.x);
        WriteField(L, "y", v.y);
        WriteField(L, "z", v.z);
        end(L);
    }
    static engine::Vector3 check(lua_State* L, int i) {
        int t = table(L, i);
        return {ReadField(L, t, "x", i), ReadField(L, t, "y", i), ReadField(L, t, "z", i)};
    }
};

template <>
struct Stack<engine::Vector4> : ValueStackBase<engine::Vector4, ValueKind::Vector4> {
    static void push(lua_State* L, const engine::Vector4& v) {
        begin(L, 4);
        WriteField(L, "x", v.x);
        WriteField(L, "y", v.y);
        WriteField(L, "z", v.z);
        WriteField(L, "w", v.w);
        end(L);
    }
    static engine::Vector4 check(lua_State* L, int i) {
        int t = table(L, i);
        return {ReadField(L, t, "x", i), ReadField(L, t, "y", i), ReadField(L, t, "z", i), ReadField(L, t, "w", i)};
    }
};

template <>
struct Stack<engine::Color> : ValueStackBase<engine::Color, ValueKind::Color> {
    static void push(lua_State* L, const engine::Color& v) {
        begin(L, 4);
        WriteField(L, "r", v.r);
        WriteField(L, "g", v.g);
        WriteField(L, "b", v.b);
        WriteField(L, "a", v.a);
        end(L);
    }
    // Alpha has no default: a plain {r=1, g=1, b=1} fails with "field a must be a number".
    static engine::Color check(lua_State* L, int i) {
        int t = table(L, i);
        return {ReadField(L, t, "r", i), ReadField(L, t, "g", i), ReadField(L, t, "b", i), ReadField(L, t, "a", i)};
    }
};

template <>
struct Stack<engine::Quaternion> : ValueStackBase<engine::Quaternion, ValueKind::Quaternion> {
    static void push(lua_State* L, const engine::Quaternion& q) {
        begin(L, 4);
        WriteField(L, "x", q.x);
        WriteField(L, "y", q.y);
        WriteField(L, "z", q.z);
        WriteField(L, "w", q.w);
        end(L);
    }
    static engine::Quaternion check(lua_State* L, int i) {
        int t = table(L, i);
        return {ReadField(L, t, "x", i), ReadField(L, t, "y", i), ReadField(L, t, "z", i), ReadField(L, t, "w", i)};
    }
};

template <>
struct Stack<engine::Rect> : ValueStackBase<engine::Rect, ValueKind::Rect> {
    static void push(lua_State* L, const engine::Rect& r) {
        begin(L, 4);
        WriteField(L, "x", r.x);
        WriteField(L, "y", r.y);
        WriteField(L, "width", r.width);
        WriteField(L, "height", r.height);
        end(L);
    }
    static engine::Rect check(lua_State* L, int i) {
        int t = table(L, i);
        return {ReadField(L, t, "x", i), ReadField(L, t, "y", i), ReadField(L, t, "width", i),
                ReadField(L, t, "height", i)};
    }
};

// Nested vectors of Bounds and Ray: fields holding Vector3 tables.
inline engine::Vector3 ReadVectorField(lua_State* L, int t, const char* key, int argIndex) {
    lua_getfield(L, t, key);
    if (lua_type(L, -1) != LUA_TTABLE) {
        lua_pop(L, 1);
        throw ArgError(argIndex, std::string("field ") + key + " must be a Vector3");
    }
    // The nested table was just pushed, so the top is its absolute index. A bad component is
    // reported by its own key, such as x, with the index of the outer argument.
    int v = lua_gettop(L);
    engine::Vector3 out{ReadField(L, v, "x", argIndex), ReadField(L, v, "y", argIndex), ReadField(L, v, "z", argIndex)};
    lua_pop(L, 1);
    return out;
}

template <>
struct Stack<engine::Bounds> : ValueStackBase<engine::Bounds, ValueKind::Bounds> {
    static void push(lua_State* L, const engine::Bounds& b) {
        begin(L, 2);
        // The nested push leaves a complete Vector3 table above the outer one, and lua_setfield
        // moves it from there into the field.
        Stack<engine::Vector3>::push(L, b.center);
        lua_setfield(L, -2, "center");
        Stack<engine::Vector3>::push(L, b.extents);
        lua_setfield(L, -2, "extents");
        end(L);
    }
    static engine::Bounds check(lua_State* L, int i) {
        int t = table(L, i);
        engine::Bounds b;
        b.center = ReadVectorField(L, t, "center", i);
        b.extents = ReadVectorField(L, t, "extents", i);
        return b;
    }
};

template <>
struct Stack<engine::Ray> : ValueStackBase<engine::Ray, ValueKind::Ray> {
    static void push(lua_State* L, const engine::Ray& r) {
        begin(L, 2);
        Stack<engine::Vector3>::push(L, r.origin);
        lua_setfield(L, -2, "origin");
        Stack<engine::Vector3>::push(L, r.direction);
        lua_setfield(L, -2, "direction");
        end(L);
    }
    static engine::Ray check(lua_State* L, int i) {
        int t = table(L, i);
        // Constructor arguments are evaluated in an unspecified order. The stack doesn't mind, as
        // each read leaves it level, but with both fields bad either one may be named.
        return engine::Ray(ReadVectorField(L, t, "origin", i), ReadVectorField(L, t, "direction", i));
    }
};

}  // namespace lua
