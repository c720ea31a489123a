// The binding's hot paths beside hand-written raw LuaJIT baselines, in the same run. Each
// script-side benchmark runs a loop of kCalls calls per iteration; items/s is calls per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "bench/side_by_side.h"
#include "binding/engine_classes.h"
#include "binding/lua.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"

namespace {

constexpr int kCalls = 1000;

// The object behind both bindings. The benchmarks call Move(1, 2, 3), which adds 1 + 2 - 3 = 0, so
// x holds its value however long the loop runs.
struct Body {
    double x = 0;
    double Move(double a, double b, double c) { return x += a + b - c; }
};

// ---- raw baselines: a userdata with a hand-written metatable ----

Body* RawSelf(lua_State* L) { return *static_cast<Body**>(lua_touserdata(L, 1)); }

// Called as o:Move(a, b, c), so the object is argument 1 and the numbers are 2 to 4.
// luaL_checknumber raises a Lua error for an argument that is not a number.
int RawMove(lua_State* L) {
    Body* b = RawSelf(L);
    lua_pushnumber(L, b->Move(luaL_checknumber(L, 2), luaL_checknumber(L, 3), luaL_checknumber(L, 4)));
    return 1;
}

// Runs on each read of a raw body, since a userdata has no fields of its own. "x" comes from the
// struct; another key is looked up in the metatable, which is how o:Move finds RawMove. A raw
// method call therefore pays for this lookup as well as for the call.
int RawIndex(lua_State* L) {
    const char* k = lua_tostring(L, 2);
    if (k && std::strcmp(k, "x") == 0) {
        lua_pushnumber(L, RawSelf(L)->x);
        return 1;
    }
    // Both the metatable and the looked-up value stay on the stack, but returning 1 hands back
    // just the top one.
    lua_getmetatable(L, 1);
    lua_getfield(L, -1, k);
    return 1;
}

// Stores to "x" alone; a write to another key changes nothing and raises no error.
int RawNewIndex(lua_State* L) {
    const char* k = lua_tostring(L, 2);
    if (k && std::strcmp(k, "x") == 0) RawSelf(L)->x = luaL_checknumber(L, 3);
    return 0;
}

// Leaves a new userdata on the stack that holds just the pointer. The metatable has no __gc, so
// Lua never frees the Body: the caller owns it and has to keep it alive while scripts can reach
// the userdata.
void PushRawBody(lua_State* L, Body* b) {
    *static_cast<Body**>(lua_newuserdata(L, sizeof(Body*))) = b;
    // True only the first time in a given state, when the table is new and needs its functions.
    // Later calls push the stored table, so either way it ends on top with the userdata at -2.
    if (luaL_newmetatable(L, "RawBody")) {
        lua_pushcfunction(L, &RawMove);
        lua_setfield(L, -2, "Move");
        lua_pushcfunction(L, &RawIndex);
        lua_setfield(L, -2, "__index");
        lua_pushcfunction(L, &RawNewIndex);
        lua_setfield(L, -2, "__newindex");
    }
    lua_setmetatable(L, -2);
}

// One Lua state with the same kind of object reachable as two globals: "raw" through the
// hand-written metatable and "bound" through the binding. The raw userdata points into this
// struct, so a Fixture must stay where it was built while scripts use it.
struct Fixture {
    lua::State state;
    Body body;
    std::shared_ptr<Body> bound = std::make_shared<Body>();
    Fixture() {
        lua::ClassBuilder<Body>(state, "Bench.Body").func("Move", &Body::Move).prop("x", &Body::x);
        PushRawBody(state.L(), &body);
        lua_setglobal(state.L(), "raw");
        lua::PushAll(state.L(), bound);
        lua_setglobal(state.L(), "bound");
    }
    // Builds a Lua function that repeats `body` on its argument o. With "o.x = o.x + 1" the chunk
    // reads: return function(o) for i = 1, 1000 do o.x = o.x + 1 end end. Looping inside Lua
    // spreads the cost of entering from the host over 1000 operations.
    lua::Function Loop(const char* body) {
        std::string code =
            std::string("return function(o) for i = 1, ") + std::to_string(kCalls) + " do " + body + " end end";
        luaL_loadstring(state.L(), code.c_str());
        // Runs the chunk itself, not the loop: its one result is the inner function, which f is
        // then made from.
        lua_call(state.L(), 0, 1);
        lua::Function f(state.L(), -1);
        lua_pop(state.L(), 1);
        return f;
    }
};

// Times one binding alone. The object is fetched once before timing and passed as o, so the loop
// body works on a local and no global lookup is measured. The loop and handle are declared after
// the fixture and so are destroyed before its state closes.
void RunLoop(benchmark::State& st, const char* global, const char* body) {
    Fixture fx;
    lua::Function loop = fx.Loop(body);
    lua_getglobal(fx.state.L(), global);
    lua::Handle obj(fx.state.L(), -1);
    lua_pop(fx.state.L(), 1);
    for (auto _ : st) loop.Invoke(obj);
    st.SetItemsProcessed(st.iterations() * kCalls);
}

void BM_MethodCall3_Raw(benchmark::State& st) { RunLoop(st, "raw", "o:Move(1, 2, 3)"); }
void BM_MethodCall3_Bound(benchmark::State& st) { RunLoop(st, "bound", "o:Move(1, 2, 3)"); }
void BM_PropertyGetSet_Raw(benchmark::State& st) { RunLoop(st, "raw", "o.x = o.x + 1"); }
void BM_PropertyGetSet_Bound(benchmark::State& st) { RunLoop(st, "bound", "o.x = o.x + 1"); }
BENCHMARK(BM_MethodCall3_Raw);
BENCHMARK(BM_MethodCall3_Bound);
BENCHMARK(BM_PropertyGetSet_Raw);
BENCHMARK(BM_PropertyGetSet_Bound);

using bench::SideBySide;

// Measures both bindings within one benchmark: a single fixture and a single compiled loop serve
// both, so the two sides differ only in the object passed as o.
void LoopSideBySide(benchmark::State& st, const char* counter, const char* body) {
    Fixture fx;
    lua::Function loop = fx.Loop(body);
    auto handleOf = [&fx](const char* global) {
        lua_getglobal(fx.state.L(), global);
        lua::Handle h(fx.state.L(), -1);
        lua_pop(fx.state.L(), 1);
        return h;
    };
    lua::Handle bound = handleOf("bound"), raw = handleOf("raw");
    SideBySide(
        st, counter, [&] { loop.Invoke(bound); }, [&] { loop.Invoke(raw); });
}

void BM_MethodCall3_SideBySide(benchmark::State& st) { LoopSideBySide(st, "method_call_ratio", "o:Move(1, 2, 3)"); }
void BM_PropertyGetSet_SideBySide(benchmark::State& st) {
    LoopSideBySide(st, "property_get_set_ratio", "o.x = o.x + 1");
}
BENCHMARK(BM_MethodCall3_SideBySide);
BENCHMARK(BM_PropertyGetSet_SideBySide);

// ---- host -> script calls ----

void BM_HostToScriptCall_RawPcall(benchmark::State& st) {
    lua::State s;
    lua_State* L = s.L();
    luaL_dostring(L, "function OnValue(a, b) return a + b end");
    lua_getglobal(L, "OnValue");
    // luaL_ref pops the function and returns its registry key, so the timed loop fetches it by
    // integer instead of by global name.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    // The cheapest message handler: returning 1 hands its argument, the error message, straight
    // back.
    lua_pushcfunction(L, [](lua_State*) -> int { return 1; });
    int handler = luaL_ref(L, LUA_REGISTRYINDEX);
    double sum = 0;
    for (auto _ : st) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, handler);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 1);
        lua_pushnumber(L, 2);
        // The stack holds handler, function, 1, 2 from the bottom up, which puts the handler at
        // -4. A failed call leaves one message where the result would be, so the pop below
        // balances in both cases.
        if (lua_pcall(L, 2, 1, -4) != 0) st.SkipWithError("pcall failed");
        sum += lua_tonumber(L, -1);
        // Drops the result and the handler; leaving either would grow the stack on every
        // iteration.
        lua_pop(L, 2);
    }
    benchmark::DoNotOptimize(sum);
}

void BM_HostToScriptCall_Function(benchmark::State& st) {
    lua::State s;
    s.DoString("function OnValue(a, b) return a + b end");
    // Looked up once, outside the timing, so the loop measures the call and not the search by
    // name.
    lua::Function f = s.GetFunction("OnValue");
    double sum = 0;
    for (auto _ : st) sum += f.Invoke<double>(1.0, 2.0);
    benchmark::DoNotOptimize(sum);
}
// A host delegate made by the delegate factory from a script function.
void BM_HostToScriptCall_Delegate(benchmark::State& st) {
    lua::State s;
    s.DoString("function OnValue(a, b) return a + b end");
    lua_getglobal(s.L(), "OnValue");
    auto d = lua::MakeScriptDelegate<engine::Delegate<double(double, double)>>(s.L(), -1, 0);
    lua_pop(s.L(), 1);
    double sum = 0;
    for (auto _ : st) sum += d(1.0, 2.0);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_HostToScriptCall_RawPcall);
BENCHMARK(BM_HostToScriptCall_Function);
BENCHMARK(BM_HostToScriptCall_Delegate);

// ---- pushing an engine object that scripts already hold ----

void BM_PushEngineObject_RawCache(benchmark::State& st) {
    lua::State s;
    lua_State* L = s.L();
    auto go = engine::GameObject::Create("pushed");
    // Hand-written identity cache: instance id -> userdata in a weak table.
    lua_newtable(L);
    int cache = luaL_ref(L, LUA_REGISTRYINDEX);
    // luaL_ref popped the table, so it is fetched back to be filled; after key and value are
    // pushed it sits at -3 for lua_rawset.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cache);
    lua_pushinteger(L, go->GetInstanceID());
    *static_cast<engine::GameObject**>(lua_newuserdata(L, sizeof(void*))) = go.get();
    lua_rawset(L, -3);
    lua_pop(L, 1);
    for (auto _ : st) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, cache);
        lua_pushinteger(L, go->GetInstanceID());
        // Replaces the key on top with the cached userdata, leaving table and userdata for the pop
        // of 2.
        lua_rawget(L, -2);
        benchmark::DoNotOptimize(lua_touserdata(L, -1));
        lua_pop(L, 2);
    }
    engine::Player::ResetForTests();
}

void BM_PushEngineObject_Bound(benchmark::State& st) {
    lua::State s;
    lua::RegisterEngineCore(s);
    lua_State* L = s.L();
    auto go = engine::GameObject::Create("pushed");
    lua::PushAll(L, go.get());
    lua_setglobal(L, "held");  // scripts hold it, so the push is a cache hit as in a running game
    for (auto _ : st) {
        lua::PushAll(L, go.get());
        benchmark::DoNotOptimize(lua_touserdata(L, -1));
        lua_pop(L, 1);
    }
    engine::Player::ResetForTests();
}
BENCHMARK(BM_PushEngineObject_RawCache);
BENCHMARK(BM_PushEngineObject_Bound);

// Both pushes of BM_PushEngineObject_* in turn, kCalls each per iteration; the baseline reads
// its cache by integer key in one call, the fastest the C API offers.
void BM_PushEngineObject_SideBySide(benchmark::State& st) {
    // Both caches live in one state and lead to the same object: "held" keeps the binding's
    // userdata reachable, while the registry table holds the raw one.
    lua::State s;
    lua::RegisterEngineCore(s);
    lua_State* L = s.L();
    auto go = engine::GameObject::Create("pushed");
    lua::PushAll(L, go.get());
    lua_setglobal(L, "held");
    lua_newtable(L);
    const int cache = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cache);
    lua_pushinteger(L, go->GetInstanceID());
    *static_cast<engine::GameObject**>(lua_newuserdata(L, sizeof(void*))) = go.get();
    lua_rawset(L, -3);
    lua_pop(L, 1);
    SideBySide(
        st, "object_push_ratio",
        [&] {
            for (int i = 0; i < kCalls; ++i) {
                lua::PushAll(L, go.get());
                benchmark::DoNotOptimize(lua_touserdata(L, -1));
                lua_pop(L, 1);
            }
        },
        [&] {
            for (int i = 0; i < kCalls; ++i) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, cache);
                // The cache table is at -1 here, and the id goes in as a C argument, which saves
                // the separate key push that BM_PushEngineObject_RawCache makes.
                lua_rawgeti(L, -1, go->GetInstanceID());
                benchmark::DoNotOptimize(lua_touserdata(L, -1));
                lua_pop(L, 2);
            }
        });
    engine::Player::ResetForTests();
}
BENCHMARK(BM_PushEngineObject_SideBySide);

}  // namespace
