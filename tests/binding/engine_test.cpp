// Engine objects, delegates, the per-frame looper and the frame-waiting globals, against the
// engine's own object model and frame loop.
#include <gtest/gtest.h>

#include "binding/engine_classes.h"
#include "binding/frame_waits.h"
#include "binding/looper.h"
#include "binding/lua.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/player.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {

using engine::Delegate;

// Gives the frame-wait tests a concrete component to run script coroutines on; it adds nothing to
// engine::Behaviour.
struct Host : engine::Behaviour {};

class EngineBinding : public ::testing::Test {
protected:
    // The player is reset here and again in TearDown, so frame count, time settings and scene
    // objects from one test don't leak into the next.
    void SetUp() override {
        engine::Player::ResetForTests();
        state = std::make_unique<lua::State>();
        lua::RegisterEngineCore(*state);
        errors.clear();
        // Collects error and exception messages and lets plain log lines pass, so a test can count
        // script failures or assert that there were none. The handler captures this, so TearDown
        // has to remove it before the fixture goes away.
        logId =
            engine::Debug::AddMainThreadHandler([this](const std::string& m, const std::string&, engine::LogType t) {
                if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
            });
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId);
        // The Lua state goes before the player is reset, so anything its closing touches still
        // finds this test's engine objects.
        state.reset();
        engine::Player::ResetForTests();
    }
    // Runs the snippet, then reads the global 'result'. That global has to hold nil, a string or a
    // number, because lua_tostring gives a null pointer for booleans and tables; hence the
    // tostring() calls in the snippets. It also survives between calls, so a snippet that forgets
    // to assign it returns the previous answer.
    std::string Eval(const std::string& code) {
        state->DoString(code);
        lua_getglobal(L(), "result");
        std::string out = lua_isnil(L(), -1) ? "nil" : lua_tostring(L(), -1);
        lua_pop(L(), 1);
        return out;
    }
    // Returns the script error's message, or a text that matches none of the searched fragments,
    // so a missing error fails the find() checks. Other exception types pass through to the test.
    std::string ErrorOf(const std::string& code) {
        try {
            state->DoString(code);
        } catch (const lua::LuaException& e) {
            return e.message();
        }
        return "no error";
    }
    lua_State* L() { return state->L(); }
    // PushAll must leave exactly one value here, since lua_setglobal pops one.
    template <class T>
    void SetGlobal(const char* name, const T& v) {
        lua::PushAll(L(), v);
        lua_setglobal(L(), name);
    }

    std::unique_ptr<lua::State> state;
    std::vector<std::string> errors;
    std::uint64_t logId = 0;
};

// The child's world position is the parent's (1, 2, 3) plus its own local up vector (0, 1, 0),
// which gives (1, 3, 3). The path 'box/lid' also shows that Find walks the hierarchy.
TEST_F(EngineBinding, ScriptsBuildAndMoveObjects) {
    EXPECT_EQ(Eval(R"(
        local go = Engine.GameObject.New('box')
        local child = Engine.GameObject.New('lid')
        child.transform:SetParent(go.transform, false)
        go.transform.localPosition = Engine.Vector3.New(1, 2, 3)
        child.transform.localPosition = Engine.Vector3.up
        local p = child.transform.position
        result = go.name .. ' ' .. tostring(p) .. ' ' .. go.transform:Find('lid').gameObject.name ..
                 ' ' .. tostring(go.transform.childCount) .. ' ' .. tostring(Engine.GameObject.Find('box/lid') ~= nil)
    )"),
              "box (1.00, 3.00, 3.00) lid 1 true");
    EXPECT_EQ(Eval("local go = Engine.GameObject.New('x') go:SetActive(false) result = tostring(go.activeSelf)"),
              "false");
}

// Pushes the object once as a raw pointer and once as a shared_ptr. rawequal skips any __eq
// metamethod, so this checks the identity of the userdata and not just equality of what they refer
// to.
TEST_F(EngineBinding, SameObjectPushedTwiceIsTheSameUserdata) {
    auto go = engine::GameObject::Create("same");
    SetGlobal("a", go.get());
    SetGlobal("b", go);
    SetGlobal("t", go->transform());
    EXPECT_EQ(Eval("result = tostring(rawequal(a, b)) .. tostring(rawequal(a.transform, t)) .. "
                   "tostring(rawequal(t.gameObject, a))"),
              "truetruetrue");
    // The userdata does not keep the object: the scene does.
    EXPECT_EQ(go.use_count(), 2);
}

TEST_F(EngineBinding, UserdataScriptsDropIsCollectedAndTheNextPushGivesAWorkingOne) {
    auto go = engine::GameObject::Create("again");
    SetGlobal("first", go.get());
    // The weak-valued table watches the userdata without keeping it alive, so once 'first' is
    // cleared nothing in the script holds it.
    state->DoString("weak = setmetatable({first}, {__mode = 'v'}) first = nil");
    // Lua frees an object that has a finalizer one cycle after the cycle that finalizes it, so two
    // full collections cover that case too.
    state->Collect();
    state->Collect();
    EXPECT_EQ(Eval("result = tostring(weak[1])"), "nil");
    // The object is still alive in C++, so this push must build a fresh userdata and not hand out
    // the collected one.
    SetGlobal("second", go.get());
    EXPECT_EQ(Eval("result = second.name"), "again");
    // Pushed from inside a coroutine, the cached userdata lands on the coroutine's own stack.
    EXPECT_EQ(
        Eval("local find = coroutine.wrap(function() return rawequal(Engine.GameObject.Find('again'), second) end) "
             "result = tostring(find())"),
        "true");
}

TEST_F(EngineBinding, DestroyedObjectsStandForNil) {
    // These shared_ptrs keep the C++ memory after the engine destroys the object, which keeps
    // go.get() a valid pointer for the later push.
    auto go = engine::GameObject::Create("doomed");
    auto other = engine::GameObject::Create("other");
    SetGlobal("go", go.get());
    SetGlobal("t", go->transform());
    SetGlobal("other", other.get());
    state->DoString("Engine.Object.DestroyImmediate(go)");
    // Lua doesn't call __eq when the operands have different types, so 'go == nil' is false even
    // for a destroyed object. Scripts need Equals(nil) instead. The transform counts as destroyed
    // along with its game object.
    EXPECT_EQ(Eval("result = tostring(go:Equals(nil)) .. tostring(t:Equals(nil)) .. tostring(other:Equals(nil))"),
              "truetruefalse");
    // Two destroyed objects compare equal even though one is a GameObject and the other a
    // Transform, as both stand for nil; a destroyed one doesn't equal a live one.
    EXPECT_EQ(Eval("result = tostring(go == t) .. tostring(go == other)"), "truefalse");
    EXPECT_EQ(Eval("result = tostring(go)"), "Engine.GameObject: null");
    // A destroyed object pushed again is nil, and using it is an error, not a crash.
    SetGlobal("again", go.get());
    EXPECT_EQ(Eval("result = tostring(again)"), "nil");
    EXPECT_NE(ErrorOf("go:SetActive(true)").find("destroyed"), std::string::npos);
    EXPECT_NE(ErrorOf("local n = go.name").find("destroyed"), std::string::npos);
}

TEST_F(EngineBinding, DestroyWaitsForTheEndOfTheFrame) {
    state->DoString("keep = Engine.GameObject.New('later') Engine.Object.Destroy(keep)");
    // Destroy only marks the object, so it still counts as alive until the next Step finishes.
    EXPECT_EQ(Eval("result = tostring(keep:Equals(nil))"), "false");
    engine::Player::Current().Step(0.02f);
    EXPECT_EQ(Eval("result = tostring(keep:Equals(nil))"), "true");
}

TEST_F(EngineBinding, StaticsOfTime) {
    engine::Time::set_timeScale(0.5f);
    // A 0.5 s step at time scale 0.5 gives a deltaTime of 0.25. These values are exact in binary,
    // so the text comparison holds without a tolerance.
    engine::Player::Current().Step(0.5f);
    EXPECT_EQ(Eval("result = tostring(Engine.Time.deltaTime) .. ' ' .. tostring(Engine.Time.timeScale)"), "0.25 0.5");
    state->DoString("Engine.Time.timeScale = 2");
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    EXPECT_NE(ErrorOf("Engine.Time.frameCount = 3").find("read-only"), std::string::npos);
}

// ---- delegates ----

using VoidFn = Delegate<void()>;
using PermissionFn = Delegate<void(std::string, int)>;
using Predicate = Delegate<bool(int)>;
using IntFn = Delegate<int(int)>;
using StringFn = Delegate<std::optional<std::string>()>;
using ArgsFn = Delegate<void(const std::vector<std::any>&)>;

// Adds script constructors for several delegate signatures, and a static property whose value
// lives in the fixture, so tests can raise from C++ what scripts have assigned.
class Delegates : public EngineBinding {
protected:
    void SetUp() override {
        EngineBinding::SetUp();
        lua::RegisterDelegateConstructor<VoidFn>(*state, "Hub", "DelegateOnPause");
        lua::RegisterDelegateConstructor<PermissionFn>(*state, "Hub", "DelegateOnPermissionCallback");
        lua::RegisterDelegateConstructor<Predicate>(*state, "System", "Predicate_int");
        lua::RegisterDelegateConstructor<IntFn>(*state, "System", "Func_int_int");
        lua::RegisterDelegateConstructor<StringFn>(*state, "System", "Func_string");
        // With an empty table name the constructor becomes a plain global; the tests call it
        // without a prefix.
        lua::RegisterDelegateConstructor<ArgsFn>(*state, "", "TALMOREX_CSFunction");
        struct HubFields {};
        // Hub already holds two delegate constructors, and the property has to join them in the
        // same table. A script's 'Hub.OnPause = Hub.OnPause + d' runs the getter, combines, then
        // stores the result through the setter.
        lua::ClassBuilder<HubFields>(*state, "Hub")
            .staticLib()
            .staticProp(
                "OnPause", [this] { return onPause; }, [this](VoidFn d) { onPause = std::move(d); });
        // select('#', ...) counts nil arguments too, and the extra parentheses around select(i,
        // ...) cut its result to one value. Every entry of t is then a string, so unpack meets no
        // holes and a nil self shows up as 'nil' in the record.
        state->DoString(
            "calls = {} function record(...) calls[#calls + 1] = table.concat({tostringall(...)}, ',') end "
            "function tostringall(...) local t = {} for i = 1, select('#', ...) do t[i] = tostring((select(i, ...))) "
            "end return unpack(t) end");
    }
    // Evaluates the expression into the global 'made' and converts it to a C++ delegate while the
    // value is still on the stack. D must match the constructor used in the expression.
    template <class D>
    D Made(const std::string& expr) {
        state->DoString("made = " + expr);
        lua_getglobal(L(), "made");
        D d = lua::Stack<D>::check(L(), -1);
        lua_pop(L(), 1);
        return d;
    }
    // Empties the record after reading it, so each check sees just the calls made since the
    // previous one.
    std::string Calls() { return Eval("result = table.concat(calls, ';') calls = {}"); }
    // Destroyed with the fixture, after TearDown has dropped the Lua state, so a delegate left
    // here must cope with a state that is already gone.
    VoidFn onPause;
};

TEST_F(Delegates, NilGivesTheDoNothingDelegateOfItsType) {
    VoidFn pause = Made<VoidFn>("Hub.DelegateOnPause(nil)");
    // The delegate is non-empty, so host code that tests it before calling still makes the call.
    // Results are the type's default: false, 0 or no string.
    ASSERT_TRUE(static_cast<bool>(pause));
    pause();
    Made<PermissionFn>("Hub.DelegateOnPermissionCallback(nil)")("camera", 1);
    EXPECT_FALSE(Made<Predicate>("System.Predicate_int(nil)")(3));
    EXPECT_EQ(Made<IntFn>("System.Func_int_int(nil)")(3), 0);
    EXPECT_EQ(Made<StringFn>("System.Func_string(nil)")(), std::nullopt);
    // One shared instance per type.
    EXPECT_TRUE(Made<VoidFn>("Hub.DelegateOnPause()") == pause);
}

TEST_F(Delegates, SelfIsPassedFirstAndResultsConvert) {
    state->DoString("t = { name = 't' } function f(...) record(...) end");
    Made<PermissionFn>("Hub.DelegateOnPermissionCallback(function(self, p, c) record(self.name, p, c) end, t)")(
        "camera", 7);
    EXPECT_EQ(Calls(), "t,camera,7");
    // Bound to nil: nil comes first; a third argument is ignored.
    Made<PermissionFn>("Hub.DelegateOnPermissionCallback(f, nil)")("mic", 2);
    EXPECT_EQ(Calls(), "nil,mic,2");
    Made<PermissionFn>("Hub.DelegateOnPermissionCallback(f, t, 'ignored')")("x", 0);
    // tostring(t) starts with the seven characters 'table: ', so sub(8) leaves the address part,
    // which can't be written as a constant.
    EXPECT_EQ(Calls(), "table: " + Eval("result = tostring(t):sub(8)") + ",x,0");
    EXPECT_TRUE(Made<Predicate>("System.Predicate_int(function(n) return n > 2 end)")(3));
    // 2 * 2.9 is 5.8, and conversion to int cuts the fraction instead of rounding to 6.
    EXPECT_EQ(Made<IntFn>("System.Func_int_int(function(n) return n * 2.9 end)")(2), 5);
    EXPECT_EQ(Made<StringFn>("System.Func_string(function() return 'hi' end)")(), "hi");
    // A string that isn't a number can't become the int result, so the call throws into the host
    // instead of returning 0.
    EXPECT_THROW(Made<IntFn>("System.Func_int_int(function() return 'x' end)")(1), lua::LuaException);
}

// The delegate has a single vector parameter, yet the script function gets each element as its own
// argument. Two elements record a count of 2, and an empty vector records 0, not one empty table.
// A bound table still comes before the elements.
TEST_F(Delegates, ObjectArraysAreSpreadIntoArguments) {
    state->DoString("t = { name = 'self' }");
    ArgsFn plain = Made<ArgsFn>("TALMOREX_CSFunction(function(...) record(select('#', ...), ...) end)");
    plain(std::vector<std::any>{std::string("a"), 1});
    plain(std::vector<std::any>{});
    EXPECT_EQ(Calls(), "2,a,1;0");
    Made<ArgsFn>("TALMOREX_CSFunction(function(s, ...) record(s.name, ...) end, t)")(
        std::vector<std::any>{std::string("a"), 1});
    EXPECT_EQ(Calls(), "self,a,1");
}

TEST_F(Delegates, BadArgumentsAreScriptErrors) {
    EXPECT_NE(ErrorOf("Hub.DelegateOnPause(3)")
                  .find("bad argument #1 to 'Hub.DelegateOnPause' (function expected, got number)"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Hub.DelegateOnPause(print, 'x')")
                  .find("bad argument #2 to 'Hub.DelegateOnPause' (table expected, got string)"),
              std::string::npos);
}

TEST_F(Delegates, SameFunctionAndTableGiveEqualDelegatesThatCombineAndRemove) {
    state->DoString("n = 0 t = {} function inc(self) n = n + 1 end function other() n = n + 100 end");
    // Equality needs the same function and the same bound table: dropping the table or changing
    // the function makes the delegates differ.
    EXPECT_EQ(Eval("result = tostring(Hub.DelegateOnPause(inc, t) == Hub.DelegateOnPause(inc, t)) .. "
                   "tostring(Hub.DelegateOnPause(inc, t) == Hub.DelegateOnPause(inc)) .. "
                   "tostring(Hub.DelegateOnPause(inc) == Hub.DelegateOnPause(other))"),
              "truefalsefalse");
    // Hub.OnPause reads as nil at first, and nil + delegate works because Lua looks for __add on
    // the right operand when the left has none. The chain is inc, other, inc, so one call gives 1
    // + 100 + 1 = 102.
    state->DoString(R"(
        Hub.OnPause = Hub.OnPause + Hub.DelegateOnPause(inc, t)
        Hub.OnPause = Hub.OnPause + Hub.DelegateOnPause(other)
        Hub.OnPause = Hub.OnPause + Hub.DelegateOnPause(inc, t)
    )");
    onPause();
    EXPECT_EQ(Eval("result = tostring(n)"), "102");
    // Subtraction takes out one matching entry, not both, leaving 1 + 100 = 101. The newly made
    // delegate matches by function and table.
    state->DoString("n = 0 Hub.OnPause = Hub.OnPause - Hub.DelegateOnPause(inc, t)");
    onPause();
    EXPECT_EQ(Eval("result = tostring(n)"), "101");
    // Evaluated left to right: the first subtraction leaves 'other', the second leaves nothing. An
    // empty delegate is false in C++ and nil in scripts.
    state->DoString("n = 0 Hub.OnPause = Hub.OnPause - Hub.DelegateOnPause(inc, t) - Hub.DelegateOnPause(other)");
    EXPECT_FALSE(static_cast<bool>(onPause));
    EXPECT_EQ(Eval("result = tostring(Hub.OnPause)"), "nil");
    // Host code removes a script's handler with a delegate made the same way.
    state->DoString("Hub.OnPause = function() n = n + 1 end");
    onPause();
    EXPECT_EQ(Eval("result = tostring(n)"), "1");
}

TEST_F(Delegates, ScriptsCallTheDelegatesTheyHold) {
    // One call from the script runs both combined handlers, 1 + 10 = 11.
    state->DoString(
        "n = 0 Hub.OnPause = Hub.DelegateOnPause(function() n = n + 1 end) "
        "Hub.OnPause = Hub.OnPause + Hub.DelegateOnPause(function() n = n + 10 end) "
        "Hub.OnPause()");
    EXPECT_EQ(Eval("result = tostring(n)"), "11");
    EXPECT_EQ(Eval("result = tostring(System.Func_int_int(function(x) return x * 3 end)(4))"), "12");
    // Arguments are checked against the C++ signature, so 'a' is refused for the int parameter
    // although the Lua function itself would take it.
    EXPECT_NE(ErrorOf("System.Func_int_int(function(x) return x end)('a')").find("number expected"), std::string::npos);
}

TEST_F(Delegates, ScriptErrorInADelegateReachesTheHost) {
    VoidFn d = Made<VoidFn>("Hub.DelegateOnPause(function() error('hub fault') end)");
    try {
        d();
        // Reached only if the script error got lost on its way through the delegate.
        FAIL();
    } catch (const lua::LuaException& e) {
        EXPECT_NE(e.message().find("hub fault"), std::string::npos);
        EXPECT_FALSE(e.traceback().empty());
    }
}

TEST_F(Delegates, DelegatesOutliveTheirStateSafely) {
    VoidFn d = Made<VoidFn>("Hub.DelegateOnPause(function() end)");
    // Closes the Lua side but keeps the State object, while the delegate still refers to a
    // function that lived in it.
    state->Close();
    d();  // does nothing once the state is gone
}

// ---- looper and frame waits ----

class FrameLoop : public EngineBinding {
protected:
    void SetUp() override {
        EngineBinding::SetUp();
        hostObject = engine::GameObject::Create("Main");
        host = hostObject->AddComponent<Host>();
        // Script coroutines run on this component, so it has to exist before the globals are
        // registered and its lifetime bounds theirs.
        lua::RegisterFrameWaits(*state, *host);
        state->Start();
        looper = hostObject->AddComponent<lua::LuaLooper>();
        looper->SetState(*state);
    }
    void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Player::Current().Step(dt);
    }
    // Keeps the game object; the two pointers below are borrowed from it, and host dangles or is
    // dead once a test destroys that component.
    std::shared_ptr<engine::GameObject> hostObject;
    Host* host = nullptr;
    lua::LuaLooper* looper = nullptr;
};

TEST_F(FrameLoop, BeatsRaiseEveryFrameWithTheirSelfAndCanBeRemoved) {
    engine::Time::set_fixedDeltaTime(0.02f);
    // The failing handler shares UpdateBeat with obj.onUpdate, so the test shows that one error
    // neither stops the other handlers nor unregisters the one that failed.
    state->DoString(R"(
        counts = { u = 0, l = 0, f = 0 }
        obj = { step = 2 }
        function obj.onUpdate(self) counts.u = counts.u + self.step end
        function onLate() counts.l = counts.l + 1 end
        function onFixed() counts.f = counts.f + 1 end
        UpdateBeat:Add(obj.onUpdate, obj)
        LateUpdateBeat:Add(onLate)
        FixedUpdateBeat:Add(onFixed)
        UpdateBeat:Add(function() error('bad handler') end)
    )");
    Step(0.1f, 3);
    // Three frames at step 2 give u = 6, and l = 3. A 0.1 s frame holds several 0.02 s physics
    // steps, so f gets a lower bound instead of an exact count.
    EXPECT_EQ(Eval("result = counts.u .. ' ' .. counts.l .. ' ' .. tostring(counts.f >= 3)"), "6 3 true");
    EXPECT_EQ(errors.size(), 3u);  // the failing handler is reported each frame; the others ran
    // Removal needs the same function and self pair as Add. onLate was never added to UpdateBeat,
    // so removing it there must change nothing.
    state->DoString("UpdateBeat:Remove(obj.onUpdate, obj) UpdateBeat:Remove(onLate) LateUpdateBeat:Remove(onLate)");
    Step(0.1f);
    EXPECT_EQ(Eval("result = counts.u .. ' ' .. counts.l"), "6 3");
}

TEST_F(FrameLoop, CoroutineWaitsScaledSecondsEndOfFrameAndPhysicsStep) {
    engine::Time::set_timeScale(2.0f);
    engine::Time::set_fixedDeltaTime(0.02f);
    // Each mark carries the frame number, so the log shows both the order of the resumptions and
    // the frame each happened in.
    state->DoString(R"(
        log = {}
        local function mark(what) log[#log + 1] = what .. '@' .. Engine.Time.frameCount end
        co = StartCoroutine(function(a, b)
            mark('start' .. a .. b)
            WaitForSeconds(2)
            mark('seconds')
            WaitForEndOfFrame()
            mark('endframe')
            WaitForFixedUpdate()
            mark('fixed')
            Yield(nil)
            mark('next')
        end, 'x', 'y')
    )");
    // StartCoroutine runs the body at once up to its first wait, before any frame has passed.
    EXPECT_EQ(Eval("result = table.concat(log, ' ')"), "startxy@0");
    Step(0.25f, 3);  // 1.5 s of scaled time
    EXPECT_EQ(Eval("result = table.concat(log, ' ')"), "startxy@0");
    // Each 0.25 s step counts 0.5 s at scale 2, so the 2 s wait ends in frame 4. The end-of-frame
    // wait starts in that frame and finishes in it too.
    Step(0.25f);  // 2 s
    EXPECT_EQ(Eval("result = table.concat(log, ' ')"), "startxy@0 seconds@4 endframe@4");
    Step(0.25f);
    EXPECT_EQ(Eval("result = table.concat(log, ' ')"), "startxy@0 seconds@4 endframe@4 fixed@5");
    // The Yield was made during frame 5's physics step and isn't resumed later in that same frame;
    // it waits for frame 6.
    Step(0.25f);
    EXPECT_EQ(Eval("result = table.concat(log, ' ')"), "startxy@0 seconds@4 endframe@4 fixed@5 next@6");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameLoop, StopCoroutineAndErrorsInCoroutines) {
    state->DoString(R"(
        ticks = 0
        co = StartCoroutine(function() while true do ticks = ticks + 1 Yield() end end)
        bad = StartCoroutine(function() Yield() error('coroutine fault') end)
    )");
    Step(0.1f, 2);
    state->DoString("StopCoroutine(co)");
    Step(0.1f, 2);
    // One tick at the start and one in each of two frames make 3; the two frames after
    // StopCoroutine add none.
    EXPECT_EQ(Eval("result = tostring(ticks)"), "3");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("coroutine fault"), std::string::npos);
    EXPECT_NE(ErrorOf("WaitForSeconds(1)").find("inside a coroutine"), std::string::npos);
    // Stopped and failed coroutines both leave the host's list.
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(FrameLoop, CoroutinesEndWithTheirHost) {
    state->DoString("ticks = 0 StartCoroutine(function() while true do ticks = ticks + 1 Yield() end end)");
    Step(0.1f);
    // Destroys the component but not its game object, so the looper goes on running frames while
    // the coroutine has lost its host.
    engine::Object::DestroyImmediate(host);
    Step(0.1f, 2);
    EXPECT_EQ(Eval("result = tostring(ticks)"), "2");
    EXPECT_NE(ErrorOf("StartCoroutine(function() end)").find("host of the script coroutines is gone"),
              std::string::npos);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameLoop, ClosingTheStateEndsWaitingCoroutinesQuietly) {
    state->DoString("StartCoroutine(function() WaitForSeconds(1) end)");
    state->Close();
    // 1.8 s goes past the 1 s wait, so the coroutine comes due while its state is closed. It must
    // end without an error and leave the host's list.
    Step(0.6f, 3);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(host->runningRoutineCount(), 0u);
}

TEST_F(FrameLoop, YieldOnAnotherCoroutineWaitsForItsEnd) {
    state->DoString(R"(
        order = {}
        local inner = StartCoroutine(function() Yield() Yield() order[#order + 1] = 'inner' end)
        StartCoroutine(function() Yield(inner) order[#order + 1] = 'outer' end)
    )");
    // The inner coroutine ends in the second frame; four frames leave room for the outer one to
    // notice and resume after it.
    Step(0.1f, 4);
    EXPECT_EQ(Eval("result = table.concat(order, ' ')"), "inner outer");
}

}  // namespace

TEST_F(EngineBinding, PrintGoesToTheLogBusAsOneLine) {
    std::vector<std::string> lines;
    const auto id =
        engine::Debug::AddMainThreadHandler([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Log) lines.push_back(m);
        });
    // Covers a nil between other arguments, which must not cut the line short, and a table whose
    // __tostring supplies the text.
    state->DoString("print('a', 1, nil, true, setmetatable({}, {__tostring = function() return 'T' end}))");
    state->DoString("print()");
    // The handler refers to the local 'lines', so it is removed before ASSERT_EQ, which can leave
    // the test early.
    engine::Debug::RemoveHandler(id);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "a\t1\tnil\ttrue\tT");
    EXPECT_EQ(lines[1], "");
    EXPECT_NE(ErrorOf("print(setmetatable({}, {__tostring = function() return {} end}))")
                  .find("'tostring' must return a string"),
              std::string::npos);
}
