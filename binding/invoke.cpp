/*
 * Turns a script call on a bound function into a host call, and host exceptions into script
 * errors. DispatchFunction finds the overload set in its upvalue and runs the fitting one inside
 * Guarded, which stores the message through StorePendingError and raises it with RaisePending.
 * AddFunction fills the sets.
 */
#include "binding/invoke.h"

#include <cxxabi.h>

#include <cstring>

namespace lua {

void StorePendingError(lua_State* L, const char* name) {
    try {
        // Rethrows the exception being handled so the catch clauses can sort it; the derived types
        // must come before std::exception.
        throw;
    } catch (const ArgError& e) {
        luaL_where(L, 1);
        lua_pushfstring(L, "bad argument #%d to '%s' (%s)", e.index(), name ? name : "?", e.detail().c_str());
        lua_concat(L, 2);
    } catch (const LuaException& e) {
        // Already a script error (with its own position): pass it on with its traceback.
        lua_pushstring(L, e.what());
    } catch (const std::exception& e) {
        luaL_where(L, 1);
        lua_pushstring(L, e.what());
        lua_concat(L, 2);
    } catch (...) {
        luaL_where(L, 1);
        lua_pushfstring(L, "unknown host exception in '%s'", name ? name : "?");
        lua_concat(L, 2);
    }
}

int RaisePending(lua_State* L) { return lua_error(L); }

bool HandlingLuaError() { return abi::__cxa_current_exception_type() == nullptr; }

namespace {

[[noreturn]] void ThrowInvalidArguments(const FunctionData& d) {
    throw std::runtime_error("invalid arguments to method: " + d.name);
}

}  // namespace

int DispatchFunction(lua_State* L) {
    auto* d = static_cast<FunctionData*>(lua_touserdata(L, lua_upvalueindex(1)));
    return Guarded(L, d->name.c_str(), [&]() -> int {
        auto& ovs = d->overloads;
        // A lone overload skips matching, so a wrong argument gets its own message instead of the
        // general one.
        if (ovs.size() == 1) return ovs[0]->Call(L);
        int n = lua_gettop(L);
        // The first fit wins, in the order the overloads were added.
        for (auto& o : ovs)
            if (o->Matches(L, n)) return o->Call(L);
        ThrowInvalidArguments(*d);
    });
}

void PushFunction(lua_State* L, FunctionData* data) {
    lua_pushlightuserdata(L, data);
    lua_pushcclosure(L, &DispatchFunction, 1);
}

}  // namespace lua

#include "binding/class_builder.h"

namespace lua {

// The owner table must be on top of the stack. A second "Add" joins the first one's set and needs
// no new closure.
void AddFunction(lua_State* L, State& state, std::unordered_map<std::string, FunctionData*>& sets,
                 const std::string& ownerName, const std::string& name, std::unique_ptr<Overload> ov) {
    FunctionData*& d = sets[name];
    if (!d) {
        d = state.NewFunction(ownerName.empty() ? name : ownerName + "." + name);
        PushFunction(L, d);
        lua_setfield(L, -2, name.c_str());
    }
    d->overloads.push_back(std::move(ov));
}

}  // namespace lua
