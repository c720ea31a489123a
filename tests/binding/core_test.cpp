// The binding core: registration, overloads, argument checks, push/check rules, handles and
// error translation both ways.
#include <gtest/gtest.h>

#include <thread>

#include "binding/lua.h"
#include "binding/shared_function.h"
#include "engine/core/main_thread.h"

namespace {

// Checks the Lua binding from both sides: scripts use host classes, and host code holds, calls and
// releases script values. SetUp registers small host types under Test in a state of its own for
// each test, and some tests add functions through ModuleBuilder. Eval runs a chunk and reads the
// global `result`, while ErrorOf runs one and returns its error message. Values pushed straight
// onto the stack are moved into globals so that scripts can reach them. Lifetimes are followed
// through static instance counts, weak pointers and use counts.
struct Counter {
    // Constructors add one and the destructor takes one away, so an unchanged number after a
    // collection means that nothing leaked or was freed twice.
    static inline int alive = 0;
    Counter() { ++alive; }
    explicit Counter(int v) : value(v) { ++alive; }
    // Declaring a copy constructor suppresses the implicit move, so moved objects are counted here
    // as well.
    Counter(const Counter& o) : value(o.value) { ++alive; }
    ~Counter() { --alive; }
    int value = 0;
    // `label` and `note` are both strings but are bound differently: label through a getter alone,
    // which makes it read-only, and note through its member pointer, which allows writes.
    std::string label = "c";
    std::string note = "n";
    engine::Vector3 where{1, 2, 3};
    int Add(int d) { return value += d; }
    std::string Describe(const std::string& prefix) const { return prefix + std::to_string(value); }
    double Sum3(double a, double b, double c) const { return a + b + c + value; }
};

// The virtual members make the type polymorphic: a Square behind a Shape pointer still answers
// "square", and its real class can be found at run time.
struct Shape {
    virtual ~Shape() = default;
    virtual std::string Kind() const { return "shape"; }
    int sides = 0;
};
// Kind overrides the base and Area exists here alone, so a script that can call Area must have
// been given the Square class.
struct Square : Shape {
    std::string Kind() const override { return "square"; }
    int Area(int side) const { return side * side; }
};

// On is 3 rather than 1, so numbering the values by their position would be noticed.
enum class Mode { Off = 0, On = 3 };

// A host call that throws while a C++ object with a destructor is alive in its frame.
struct Guarded {
    // Returns to 0 only if leaving the frame runs the destructor; a jump past the frame would
    // leave it at 1.
    static inline int live = 0;
    Guarded() { ++live; }
    ~Guarded() { --live; }
};

class BindingCore : public ::testing::Test {
protected:
    lua::State state;
    lua_State* L() { return state.L(); }

    // Runs `code` and answers the value of the global `result` as text.
    std::string Eval(const std::string& code) {
        // A failing chunk throws here and so fails the test. `result` is a global that outlives
        // the call, so a chunk that forgets to set it would show the previous value.
        state.DoString(code);
        lua_getglobal(L(), "result");
        // luaL_checkstring takes strings and numbers but not booleans, which is why the chunks
        // wrap those in tostring.
        std::string out = lua_isnil(L(), -1) ? "nil" : luaL_checkstring(L(), -1);
        lua_pop(L(), 1);
        return out;
    }
    std::string ErrorOf(const std::string& code) {
        try {
            state.DoString(code);
        } catch (const lua::LuaException& e) {
            return e.message();
        }
        // Contains none of the fragments the tests search for, so a chunk that unexpectedly
        // succeeds still fails its check.
        return "no error";
    }

    void SetUp() override {
        // Describe has three overloads: one string, one integer, or a string with a boolean. They
        // differ in argument count and in type, so choosing one needs both.
        lua::ClassBuilder<Counter>(state, "Test.Counter")
            .ctor<>()
            .ctor<int>()
            .func("Add", &Counter::Add)
            .func("Describe", &Counter::Describe)
            .func("Describe", [](Counter& c, int n) { return "n" + std::to_string(n + c.value); })
            .func("Describe", [](Counter&, const std::string& a, bool b) { return a + (b ? "!" : "?"); })
            .func("Sum3", &Counter::Sum3)
            .prop("value", &Counter::value)
            .prop("label", [](Counter& c) { return c.label; })
            .prop("note", &Counter::note)
            .prop("where", &Counter::where)
            .staticFunc("Twice", [](int x) { return 2 * x; })
            .staticFunc("Fail",
                        [] {
                            // Must be alive at the throw: Guarded::live then shows whether the
                            // exception unwound this frame on its way to the script.
                            Guarded g;
                            throw std::runtime_error("host says no");
                        })
            .constant("Limit", 10);
        // Derived class registered before its base.
        lua::ClassBuilder<Square>(state, "Test.Square").base<Shape>().ctor<>().func("Area", &Square::Area);
        lua::ClassBuilder<Shape>(state, "Test.Shape").func("Kind", &Shape::Kind).prop("sides", &Shape::sides);
        lua::EnumBuilder<Mode>(state, "Test.Mode").value("Off", Mode::Off).value("On", Mode::On);
    }
};

TEST_F(BindingCore, ConstructorsMethodsPropertiesAndStatics) {
    EXPECT_EQ(
        Eval("local c = Test.Counter.New(5) c:Add(2) c.value = c.value + 1 result = tostring(c.value) .. c.label"),
        "8c");
    // Twice(21) is 42, and the constant Limit adds 10.
    EXPECT_EQ(Eval("result = tostring(Test.Counter.Twice(21) + Test.Counter.Limit)"), "52");
    EXPECT_EQ(Eval("result = tostring(Test.Counter.New(1):Sum3(1, 2, 3))"), "7");
    // On is 3 and IntToEnum(0) gives Off, which is 0; the sum works because enum values act as
    // numbers in scripts.
    EXPECT_EQ(Eval("result = tostring(Test.Mode.On + Test.Mode.IntToEnum(0))"), "3");
}

TEST_F(BindingCore, FieldsOfStringsAndValueTypesReadAsCopies) {
    // Writing w.x changes the copy, so c.where.x is still 1. The parts join as "string", "n",
    // "table", "1" and "3".
    EXPECT_EQ(Eval("local c = Test.Counter.New() local w = c.where w.x = 9 "
                   "result = type(c.note) .. c.note .. type(w) .. c.where.x .. tostring(c.where.z)"),
              "stringntable13");
    // Because a read gives a copy, changing a value-type field takes an assignment of the whole
    // value.
    EXPECT_EQ(Eval("local c = Test.Counter.New() c.where = Engine.Vector3.New(4, 5, 6) c.note = 'm' "
                   "result = c.note .. c.where.y"),
              "m5");
}

TEST_F(BindingCore, OverloadsByCountAndType) {
    EXPECT_EQ(Eval("local c = Test.Counter.New(2) result = c:Describe('v=')"), "v=2");
    // Lua itself would turn 40 into a string where one is wanted, yet the integer overload wins
    // over the string one registered before it: 40 + 2 gives "n42".
    EXPECT_EQ(Eval("local c = Test.Counter.New(2) result = c:Describe(40)"), "n42");
    EXPECT_EQ(Eval("local c = Test.Counter.New(2) result = c:Describe('a', true)"), "a!");
    EXPECT_NE(ErrorOf("Test.Counter.New(2):Describe({})").find("invalid arguments to method: Test.Counter.Describe"),
              std::string::npos);
    EXPECT_NE(ErrorOf("Test.Counter.New(1, 2, 3)").find("invalid arguments to method: Test.Counter.New"),
              std::string::npos);
}

TEST_F(BindingCore, BaseRegisteredAfterDerivedStillGivesItsMembers) {
    // Kind and sides come from Shape and Area from Square: "square", then 4, then 3 * 3 = 9.
    EXPECT_EQ(Eval("local s = Test.Square.New() s.sides = 4 result = s:Kind() .. s.sides .. s:Area(3)"), "square49");
}

TEST_F(BindingCore, NumberFieldWritesConvertAndCheckLikeArguments) {
    // Fractions are cut toward zero, values beyond the int range stop at its limits, and NaN
    // becomes 0.
    const std::pair<const char*, const char*> cases[] = {
        {"2.9", "2"}, {"-2.9", "-2"}, {"1e20", "2147483647"}, {"-1e20", "-2147483648"}, {"0/0", "0"}};
    for (const auto& [value, shown] : cases)
        EXPECT_EQ(Eval(std::string("local c = Test.Counter.New() c.value = ") + value + " result = tostring(c.value)"),
                  shown)
            << value;
    for (const char* value : {"'5'", "nil", "{}"}) {
        std::string e = ErrorOf(std::string("local c = Test.Counter.New() c.value = ") + value);
        // A field write arrives as object, key and value, so the value is argument 3. The text '5'
        // is refused although Lua could convert it.
        EXPECT_NE(e.find("bad argument #3 to 'Test.Counter.value' (number expected"), std::string::npos) << e;
    }
}

TEST_F(BindingCore, InstancesSeeMethodsConstantsAndMembersAddedLater) {
    EXPECT_EQ(
        Eval("local c = Test.Counter.New() result = tostring(c.Limit) .. tostring(c.Twice == Test.Counter.Twice)"),
        "10true");
    // c.value is read before Extra and Raw exist, so anything remembered by that first lookup must
    // not hide later additions. rawset also bypasses any __newindex on the class table. The new
    // counter's value is 0, hence "x05".
    EXPECT_EQ(Eval("local c = Test.Counter.New() local _ = c.value "
                   "function Test.Counter.Extra(self) return 'x' .. self.value end "
                   "rawset(Test.Counter, 'Raw', 5) result = c:Extra() .. c.Raw"),
              "x05");
}

TEST_F(BindingCore, MetamethodsCalledByHandOnOtherValuesRaiseAndObjectsStillWorkAfterCollection) {
    // Fetching the metamethods and calling them by hand puts a bare userdata or a table where the
    // object belongs. They must check it themselves instead of reading it as a Counter.
    for (const char* code :
         {"local c = Test.Counter.New() local _ = c.value getmetatable(c).__index(newproxy(), 'value')",
          "local c = Test.Counter.New() local _ = c.value getmetatable(c).__index({}, 'value')",
          "local c = Test.Counter.New() c.value = 1 getmetatable(c).__newindex(newproxy(), 'value', 2)"}) {
        std::string e = ErrorOf(code);
        EXPECT_NE(e.find("Test.Counter expected"), std::string::npos) << code << ": " << e;
    }
    // After 200 objects are collected, a new one may get a reused address, and it must not meet
    // anything kept for the old ones: 5 + 1 is 6.
    EXPECT_EQ(Eval("for i = 1, 200 do local o = Test.Counter.New(i) o.value = o.value + 1 end "
                   "collectgarbage() collectgarbage() "
                   "local n = Test.Counter.New(5) n.value = n.value + 1 result = tostring(n.value)"),
              "6");
}

TEST_F(BindingCore, ForeignUserdataIsNeverTakenForAnObject) {
    // newproxy() gives a userdata with no class at all, while io.stdout has a metatable of its
    // own. Both have to be told apart from a bound object before the pointer is used.
    std::string e = ErrorOf("Test.Counter.Add(newproxy(), 1)");
    EXPECT_NE(e.find("Test.Counter expected, got userdata"), std::string::npos) << e;
    e = ErrorOf("Test.Counter.Add(io.stdout, 1)");
    EXPECT_NE(e.find("Test.Counter expected, got userdata"), std::string::npos) << e;
}

TEST_F(BindingCore, ArgumentErrorsNameTheArgumentTheFunctionAndTheLine) {
    std::string e = ErrorOf("local c = Test.Counter.New()\n\nc:Add('x')");
    // The two line breaks put the call on the third line of the chunk.
    EXPECT_NE(e.find(":3:"), std::string::npos) << e;
    // The colon call passes the object as argument 1, so 'x' is argument 2.
    EXPECT_NE(e.find("bad argument #2 to 'Test.Counter.Add' (number expected, got string)"), std::string::npos) << e;
    e = ErrorOf("Test.Counter.Add(Test.Square.New(), 1)");
    EXPECT_NE(e.find("Test.Counter expected, got Test.Square"), std::string::npos) << e;
    e = ErrorOf("local c = Test.Counter.New() c.nothing = 1");
    EXPECT_NE(e.find("nothing does not exist"), std::string::npos) << e;
    e = ErrorOf("local c = Test.Counter.New() c.label = 'x'");
    EXPECT_NE(e.find("read-only"), std::string::npos) << e;
}

TEST_F(BindingCore, HostExceptionBecomesScriptErrorAtTheCallingLineWithoutLeaking) {
    std::string e = ErrorOf("local x = 1\nTest.Counter.Fail()");
    // Compared in full: the position of the calling script line comes first, and no traceback is
    // mixed into the message.
    EXPECT_EQ(e, "[string \"chunk\"]:2: host says no");
    EXPECT_EQ(Guarded::live, 0);
    // Scripts can catch it like any error.
    EXPECT_EQ(Eval("local ok, m = pcall(Test.Counter.Fail) result = tostring(ok) .. ' ' .. m"), "false host says no");
    EXPECT_EQ(Guarded::live, 0);
}

TEST_F(BindingCore, LuaErrorRaisedInsideABoundFunctionKeepsItsMessage) {
    // raw registers a plain Lua C function that works on the stack itself, without the argument
    // conversion that func adds.
    lua::ModuleBuilder(state, "Test").raw("RawFail", [](lua_State* L) -> int {
        Guarded g;
        return luaL_error(L, "raw fault %d", 7);
    });
    EXPECT_EQ(ErrorOf("Test.RawFail()"), "[string \"chunk\"]:1: raw fault 7");
    // Holds only if luaL_error unwinds the C++ frame instead of jumping over it.
    EXPECT_EQ(Guarded::live, 0);
}

TEST_F(BindingCore, ScriptErrorReachesHostWithMessageAndTraceback) {
    // Outer looks Inner up when it runs, so the later definition is found. Inner() is a plain
    // statement and not a tail call, so Outer's frame is still on the stack when the error is
    // raised.
    state.DoString("function Outer() Inner() return 1 end function Inner() error('deep fault') end");
    lua::Function f = state.GetFunction("Outer");
    try {
        f.Call();
        FAIL();
    } catch (const lua::LuaException& e) {
        EXPECT_NE(e.message().find("deep fault"), std::string::npos);
        EXPECT_NE(e.traceback().find("Inner"), std::string::npos) << e.traceback();
        EXPECT_NE(e.traceback().find("stack traceback"), std::string::npos) << e.traceback();
    }
    // A failed call must leave nothing behind, neither the error value nor any handler.
    EXPECT_EQ(lua_gettop(L()), 0);
    // A compile error is a LuaException too.
    EXPECT_NE(ErrorOf("local = 1").find("expected near"), std::string::npos);
}

TEST_F(BindingCore, ErrorsCrossNestedHostAndScriptFrames) {
    // script -> host -> script error -> host -> script: the inner message survives.
    lua::ModuleBuilder(state, "Test").func("CallBack", [](lua::Function f) { f.Call(); });
    std::string e = ErrorOf("Test.CallBack(function() error('inner') end)");
    EXPECT_NE(e.find("inner"), std::string::npos) << e;
}

TEST_F(BindingCore, SameObjectPushedTwiceIsTheSameUserdata) {
    auto c = std::make_shared<Counter>(3);
    // The first push shares ownership and the second passes just the address; both must lead to
    // one userdata. lua_rawequal then compares identity without consulting __eq.
    lua::PushAll(L(), c, c.get());
    EXPECT_TRUE(lua_rawequal(L(), -1, -2));
    lua_setglobal(L(), "a");
    lua_setglobal(L(), "b");
    EXPECT_EQ(Eval("result = tostring(rawequal(a, b)) .. a.value"), "true3");
}

TEST_F(BindingCore, OwnedObjectsLiveAsLongAsTheirUserdata) {
    int before = Counter::alive;
    state.DoString("local c = Test.Counter.New(1) c = nil");
    state.Collect();
    EXPECT_EQ(Counter::alive, before);
    std::weak_ptr<Counter> w;
    {
        auto c = std::make_shared<Counter>();
        // The weak pointer watches without owning. Once the block ends, the userdata held by the
        // global is the sole owner, and dropping that global must free the object.
        w = c;
        lua::PushAll(L(), c);
        lua_setglobal(L(), "held");
    }
    EXPECT_FALSE(w.expired());
    state.DoString("held = nil");
    state.Collect();
    EXPECT_TRUE(w.expired());
}

TEST_F(BindingCore, ObjectPushedAgainAfterItsUserdataWasFinalizedGetsAFreshOne) {
    auto c = std::make_shared<Counter>(9);
    lua::PushAll(L(), c);
    lua_setglobal(L(), "first");
    state.DoString("first = nil");
    lua_gc(L(), LUA_GCCOLLECT, 0);  // finalizes the userdata; the weak cache may still list it
    // Back to 1: the finalized userdata has given up its share.
    EXPECT_EQ(c.use_count(), 1);
    lua::PushAll(L(), c);
    lua_setglobal(L(), "again");
    // 2 means that the new userdata owns a share again, rather than being a finalized one handed
    // out from the cache.
    EXPECT_EQ(c.use_count(), 2);
    EXPECT_EQ(Eval("result = tostring(again.value)"), "9");
}

TEST_F(BindingCore, DerivedObjectPushedThroughBasePointerShowsItsClass) {
    // A raw pointer to a local is pushed, so the square has to outlive the script's use of s.
    Square sq;
    Shape* base = &sq;
    lua::PushAll(L(), base);
    lua_setglobal(L(), "s");
    EXPECT_EQ(Eval("result = tostring(s:Area(2)) .. s:Kind()"), "4square");
}

TEST_F(BindingCore, NumbersStringsBooleansBytesArraysAndValues) {
    lua::ModuleBuilder(state, "Test")
        .func("Echo",
              [](int i, float f, bool b, std::string s) {
                  return s + std::to_string(i) + (b ? "T" : "F") + std::to_string(static_cast<int>(f * 10));
              })
        .func("Bytes",
              [](lua::Bytes b) {
                  b.push_back(0);
                  b.push_back(0xff);
                  return b;
              })
        .func("Reverse", [](std::vector<int> v) { return std::vector<int>(v.rbegin(), v.rend()); })
        .func("Up", [](engine::Vector3 v) { return v + engine::Vector3(0, 1, 0); })
        .func("Tint", [](engine::Color c) { return c.a; });
    // 7.9 is cut to 7, and 1.25 * 10 = 12.5 is cut to 12, giving "s" + "7" + "T" + "12".
    EXPECT_EQ(Eval("result = Test.Echo(7.9, 1.25, true, 's')"), "s7T12");
    // The zero byte inside the string counts: 3 bytes plus the 2 appended make 5, and the fifth is
    // 0xff, or 255.
    EXPECT_EQ(Eval("local b = Test.Bytes('a\\0b') result = tostring(#b) .. b:byte(5)"), "5255");
    EXPECT_EQ(Eval("result = table.concat(Test.Reverse({1, 2, 3}), ',')"), "3,2,1");
    // The returned vector is a table whose metatable is Engine.Vector3, which is where its
    // tostring format comes from.
    EXPECT_EQ(Eval("local v = Test.Up(Engine.Vector3.New(1, 2, 3)) result = tostring(v) .. tostring(getmetatable(v) == "
                   "Engine.Vector3)"),
              "(1.00, 3.00, 3.00)true");
    EXPECT_EQ(Eval("result = tostring((Engine.Vector3.one * 2 + Engine.Vector3.up).y)"), "3");
    EXPECT_EQ(Eval("result = tostring(Test.Tint(Engine.Color.New(1, 0, 0, 0.5)))"), "0.5");
    // The error names the field with the wrong type.
    EXPECT_NE(ErrorOf("Test.Up({x = 1, y = 'a', z = 0})").find("field y must be a number"), std::string::npos);
}

TEST_F(BindingCore, FunctionHandlesReturnAllResultsAndDie) {
    state.DoString("function Many(a) return a, a * 2, 'x', nil, true end");
    lua::Function f = state.GetFunction("Many");
    ASSERT_TRUE(f.IsAlive());
    auto r = f.Call(4);
    // The nil in the fourth place counts as a result and does not cut the list short.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsNumber(), 4);
    EXPECT_EQ(r[1].AsNumber(), 8);
    EXPECT_EQ(r[2].AsString(), "x");
    EXPECT_TRUE(r[3].IsNil());
    EXPECT_TRUE(r[4].AsBool());
    // Invoke converts the first result and ignores the other four.
    EXPECT_EQ(f.Invoke<int>(5), 5);
    // A copy holds a reference of its own, so disposing of f leaves it alive. Closing the state is
    // what ends the remaining handles.
    lua::Function copy = f;
    f.Dispose();
    EXPECT_FALSE(f.IsAlive());
    EXPECT_TRUE(copy.IsAlive());
    EXPECT_FALSE(state.GetFunction("Nope", false).IsAlive());
    state.Close();
    EXPECT_FALSE(copy.IsAlive());
}

TEST_F(BindingCore, SharedFunctionDroppedOnAnotherThreadIsReleasedOnTheMainThread) {
    EXPECT_EQ(lua::ShareAcrossThreads(lua::Function()), nullptr);
    // The proxy is a witness: it is reachable only through keep's upvalue, so its finalizer sets
    // `collected` once the function is no longer referenced.
    state.DoString(R"(
        do
            local p = newproxy(true)
            getmetatable(p).__gc = function() collected = true end
            function keep() return p end
        end)");
    auto shared = lua::ShareAcrossThreads(state.GetFunction("keep"));
    // With the global gone, the shared handle is the last thing keeping the function alive.
    state.DoString("keep = nil");
    const auto pending = engine::MainThread::Pending();
    // The move gives the thread the last owner, and `mutable` lets it reset its capture. Joining
    // makes sure the drop has happened before the queue is counted.
    std::thread([copy = std::move(shared)]() mutable { copy.reset(); }).join();
    EXPECT_EQ(engine::MainThread::Pending(), pending + 1);
    // The drop merely queued the release, so the function must survive a full collection until the
    // queue is drained on this thread.
    EXPECT_EQ(Eval("collectgarbage() collectgarbage() result = tostring(collected)"), "nil");
    engine::MainThread::Drain();
    EXPECT_EQ(Eval("collectgarbage() collectgarbage() result = tostring(collected)"), "true");
}

TEST_F(BindingCore, TableHandlesAndDottedLookups) {
    state.DoString("A = { B = { n = 3, F = function(x) return x + 1 end } }");
    lua::Table t = state.GetTable("A.B");
    ASSERT_TRUE(t.IsAlive());
    EXPECT_EQ(t.Get<int>("n"), 3);
    // The handle refers to the script's own table and not to a copy. The 9 is read back and passed
    // to F, which returns 10.
    t.Set("n", 9);
    EXPECT_EQ(state.GetFunction("A.B.F").Invoke<int>(t.Get<int>("n")), 10);
    EXPECT_FALSE(state.GetTable("A.C").IsAlive());
    // n exists but is a number, so it gives a dead function handle just as a missing name does.
    EXPECT_FALSE(state.GetFunction("A.B.n", false).IsAlive());
}

TEST_F(BindingCore, ResultThatDoesNotConvertRaises) {
    state.DoString("function Bad() return 'text' end");
    EXPECT_THROW(state.GetFunction("Bad").Invoke<int>(), lua::LuaException);
    // The unconverted result must be popped even when the conversion throws.
    EXPECT_EQ(lua_gettop(L()), 0);
}

}  // namespace
