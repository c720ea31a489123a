/*
 * Runs script coroutines as routines of a host behaviour, so that a script can wait for frame
 * phases. StartCoroutine puts the function on a new Lua thread and hands RunCoroutine to the host;
 * the wait functions yield a marker, which RunCoroutine reads to choose what to await before it
 * resumes the thread. The map of running coroutines links a Lua thread to its host routine, for
 * stopping it or waiting for its end. Entries leave the map through Release, whether the body
 * ends, fails or is stopped.
 */
#include "binding/frame_waits.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "binding/invoke.h"
#include "binding/state.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"

namespace lua {

namespace {

// Only the addresses of these tags matter: they tell the waits apart, while their equal values are
// never read.
const char kSeconds = 0, kFixed = 0, kEndOfFrame = 0, kYield = 0;

struct Coroutines;

// One script coroutine started by StartCoroutine.
struct RunningCoroutine {
    std::shared_ptr<StateCore> core;
    std::weak_ptr<Coroutines> owner;
    lua_State* thread = nullptr;
    int threadRef = LUA_NOREF;
    engine::RoutineHandle handle;
    void Release();
};

struct Coroutines {
    engine::Ref<engine::Behaviour> host;
    std::unordered_map<lua_State*, std::shared_ptr<RunningCoroutine>> running;
};

// Kept per state; coroutines hold it weakly, so routines that outlive the state end quietly.
struct FrameWaitsSlot {
    std::shared_ptr<Coroutines> coroutines = std::make_shared<Coroutines>();
};

// May run twice, from StopCoroutine and from the end of the routine: clearing threadRef prevents a
// second unref, and erasing a missing key does nothing.
void RunningCoroutine::Release() {
    if (threadRef != LUA_NOREF && core->L) luaL_unref(core->L, LUA_REGISTRYINDEX, threadRef);
    threadRef = LUA_NOREF;
    if (auto o = owner.lock()) o->running.erase(thread);
}

struct ReleaseOnExit {
    std::shared_ptr<RunningCoroutine> co;
    ~ReleaseOnExit() { co->Release(); }
};

void LogCoroutineError(lua_State* co) {
    const char* msg = lua_tostring(co, -1);
    luaL_traceback(co, co, msg ? msg : "(error object is not a string)", 0);
    std::string text = lua_tostring(co, -1) ? lua_tostring(co, -1) : "script coroutine error";
    lua_settop(co, 0);
    engine::Debug::LogException(text);
}

engine::Routine RunCoroutine(std::shared_ptr<RunningCoroutine> co, int nargs) {
    ReleaseOnExit release{co};
    lua_State* t = co->thread;
    // Checked again after each wait, since the state may have been closed in the meantime.
    while (co->core->L) {
        int status = lua_resume(t, nargs);
        nargs = 0;
        if (status == 0) co_return;
        if (status != LUA_YIELD) {
            LogCoroutineError(t);
            co_return;
        }
        // WaitForSeconds(0.5) arrives as (tag, 0.5), so n is 2 and seconds 0.5; a plain
        // coroutine.yield() arrives with n 0 and waits one frame.
        int n = lua_gettop(t);
        const void* tag = n >= 1 && lua_islightuserdata(t, 1) ? lua_touserdata(t, 1) : nullptr;
        float seconds = n >= 2 ? static_cast<float>(lua_tonumber(t, 2)) : 0.0f;
        lua_State* awaited = tag == &kYield && n >= 2 && lua_isthread(t, 2) ? lua_tothread(t, 2) : nullptr;
        // The yielded values are read before this clears them; awaited serves only as a map key
        // from here on.
        lua_settop(t, 0);
        if (tag == &kSeconds) {
            co_await engine::WaitForSeconds{seconds};
        } else if (tag == &kFixed) {
            co_await engine::FixedStep{};
        } else if (tag == &kEndOfFrame) {
            co_await engine::EndOfFrame{};
        } else if (awaited) {
            // A coroutine that has ended is no longer in the map, so other stays empty and the
            // wait is one frame.
            engine::RoutineHandle other;
            if (auto o = co->owner.lock())
                if (auto it = o->running.find(awaited); it != o->running.end()) other = it->second->handle;
            if (other.IsRunning())
                co_await other;
            else
                co_await engine::NextFrame{};
        } else {
            co_await engine::NextFrame{};
        }
    }
}

Coroutines* Up(lua_State* L) { return static_cast<Coroutines*>(lua_touserdata(L, lua_upvalueindex(1))); }

int StartCoroutine(lua_State* L) {
    luaL_checktype(L, 1, LUA_TFUNCTION);
    Coroutines* c = Up(L);
    engine::Behaviour* host = c->host.get();
    if (!host) return luaL_error(L, "StartCoroutine: the host of the script coroutines is gone");
    // For StartCoroutine(f, 10, 20) n is 3: the function and two arguments move to the thread, and
    // the first resume gets nargs 2.
    int n = lua_gettop(L);
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, -1);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (int i = 1; i <= n; ++i) lua_pushvalue(L, i);
    lua_xmove(L, thread, n);
    return Guarded(L, "StartCoroutine", [&]() -> int {
        State* s = State::From(L);
        auto co = std::make_shared<RunningCoroutine>();
        co->core = s->Core();
        co->owner = s->Extension<FrameWaitsSlot>().coroutines;
        co->thread = thread;
        co->threadRef = ref;
        // Entered before the start, so a body that ends during StartRoutine still finds its entry
        // to erase.
        c->running[thread] = co;
        co->handle = host->StartRoutine(RunCoroutine(co, n - 1));
        if (!co->handle.valid()) co->Release();  // the host could not run it (inactive object)
        return 1;                                // the thread
    });
}

int StopCoroutine(lua_State* L) {
    Coroutines* c = Up(L);
    if (!lua_isthread(L, 1)) return 0;
    lua_State* thread = lua_tothread(L, 1);
    return Guarded(L, "StopCoroutine", [&]() -> int {
        auto it = c->running.find(thread);
        if (it == c->running.end()) return 0;
        // This copy keeps the coroutine's record alive after its map entry is erased.
        std::shared_ptr<RunningCoroutine> co = it->second;
        if (engine::Behaviour* host = c->host.get()) host->StopRoutine(co->handle);
        co->Release();
        return 0;
    });
}

int YieldMarker(lua_State* L, const char* tag, const char* name, int values) {
    if (lua_pushthread(L))
        return luaL_error(L, "%s can only be called inside a coroutine started by StartCoroutine", name);
    lua_pop(L, 1);
    // Pads with nil or cuts to the fixed count, so Yield() sends (tag, nil) and waits one frame.
    lua_settop(L, values);
    lua_pushlightuserdata(L, const_cast<char*>(tag));
    lua_insert(L, 1);
    return lua_yield(L, values + 1);
}

int WaitForSeconds(lua_State* L) {
    luaL_checknumber(L, 1);
    return YieldMarker(L, &kSeconds, "WaitForSeconds", 1);
}
int WaitForFixedUpdate(lua_State* L) { return YieldMarker(L, &kFixed, "WaitForFixedUpdate", 0); }
int WaitForEndOfFrame(lua_State* L) { return YieldMarker(L, &kEndOfFrame, "WaitForEndOfFrame", 0); }
int Yield(lua_State* L) { return YieldMarker(L, &kYield, "Yield", 1); }

}  // namespace

void RegisterFrameWaits(State& state, engine::Behaviour& host) {
    // The state's slot owns this object; the closures only carry its bare pointer.
    Coroutines* c = state.Extension<FrameWaitsSlot>().coroutines.get();
    c->host = engine::Ref<engine::Behaviour>(&host);
    lua_State* L = state.L();
    struct Entry {
        const char* name;
        lua_CFunction fn;
    };
    for (Entry e : {Entry{"StartCoroutine", &StartCoroutine}, Entry{"StopCoroutine", &StopCoroutine},
                    Entry{"WaitForSeconds", &WaitForSeconds}, Entry{"WaitForFixedUpdate", &WaitForFixedUpdate},
                    Entry{"WaitForEndOfFrame", &WaitForEndOfFrame}, Entry{"Yield", &Yield}}) {
        lua_pushlightuserdata(L, c);
        lua_pushcclosure(L, e.fn, 1);
        lua_setglobal(L, e.name);
    }
}

}  // namespace lua
