#pragma once
// Host delegates made from script functions (optionally bound to a table). The same function and
// table give the same wrapper, hence equal delegates, so scripts can remove what they added.
#include <any>
#include <map>
#include <memory>
#include <tuple>

#include "binding/any_stack.h"
#include "binding/call.h"
#include "binding/class_builder.h"
#include "engine/core/delegate.h"

namespace lua {

// Delegates have their own push and check rules (below), not those of class objects.
template <class Sig>
struct IsObjectExcluded<engine::Delegate<Sig>> : std::true_type {};

// A script function with its bound self; shared by every delegate made from the same pair.
struct ScriptWrapper {
    Function fn;
    Handle self;  // the bound table (nil when bound to nil)
    bool hasSelf = false;
    engine::DelegateKey key;
};

// Per state: (function, self) -> wrapper, while some delegate still holds it.
class DelegateCache {
public:
    // Wraps the function at `fnIndex` (and the value at `selfIndex` when not 0).
    std::shared_ptr<ScriptWrapper> Get(lua_State* L, int fnIndex, int selfIndex);

private:
    std::map<std::tuple<const void*, const void*, bool>, std::weak_ptr<ScriptWrapper>> wrappers_;
};

DelegateCache& DelegateCacheOf(State& state);

// Pushes one delegate argument; an array of objects is spread into one argument per element.
template <class A>
inline int PushDelegateArg(lua_State* L, const A& a) {
    if constexpr (std::is_same_v<Bare<A>, std::vector<std::any>>) {
        for (const auto& v : a) PushAny(L, v);
        return static_cast<int>(a.size());
    } else {
        Stack<Bare<A>>::push(L, a);
        return 1;
    }
}

template <class Sig>
struct ScriptCall;

template <class R, class... A>
struct ScriptCall<R(A...)> {
    // Calls the wrapper's function in protected mode: self first when bound, then the arguments.
    static R Run(const ScriptWrapper& w, A... args) {
        if (!w.fn.IsAlive()) return DefaultResult<R>();
        lua_State* L = w.fn.MainState();
        int top = lua_gettop(L);
        PushSlot(L, slot::kTraceback);
        w.fn.Push(L);
        int n = 0;
        if (w.hasSelf) {
            w.self.Push(L);
            ++n;
        }
        try {
            n += (0 + ... + PushDelegateArg(L, args));
        } catch (...) {
            lua_settop(L, top);
            throw;
        }
        return CallForResult<R>(L, top, n, "delegate");
    }
};

// The shared do-nothing delegate of a type: ignores its arguments, answers the default result.
template <class R, class... A>
const engine::Delegate<R(A...)>& NothingDelegate(engine::Delegate<R(A...)>* = nullptr) {
    static const char tag = 0;
    static const engine::Delegate<R(A...)> nothing = engine::Delegate<R(A...)>::Make(
        engine::DelegateKey{&tag, nullptr, 0}, [](A...) -> R { return DefaultResult<R>(); });
    return nothing;
}

// A delegate of type D for the script function at fnIndex (nil: the do-nothing delegate), bound
// to the value at selfIndex when selfIndex is not 0.
template <class D>
D MakeScriptDelegate(lua_State* L, int fnIndex, int selfIndex);

template <class R, class... A>
struct DelegateMaker {
    using D = engine::Delegate<R(A...)>;
    static D Make(lua_State* L, int fnIndex, int selfIndex) {
        if (lua_isnoneornil(L, fnIndex)) return NothingDelegate<R, A...>();
        State* s = State::From(L);
        std::shared_ptr<ScriptWrapper> w = DelegateCacheOf(*s).Get(L, fnIndex, selfIndex);
        return D::Make(w->key, [w](A... args) -> R { return ScriptCall<R(A...)>::Run(*w, std::forward<A>(args)...); });
    }
};

template <class D>
struct DelegateTraits;
template <class R, class... A>
struct DelegateTraits<engine::Delegate<R(A...)>> {
    using Maker = DelegateMaker<R, A...>;
};

template <class D>
D MakeScriptDelegate(lua_State* L, int fnIndex, int selfIndex) {
    return DelegateTraits<D>::Maker::Make(L, fnIndex, selfIndex);
}

// Registers the script class of delegate type D once per state: +, -, == and calls.
template <class D>
void EnsureDelegateClass(State& state);

// Delegates cross as userdata (an empty delegate as nil); a script function is wrapped on the way in.
template <class Sig>
struct Stack<engine::Delegate<Sig>> {
    using D = engine::Delegate<Sig>;
    static void push(lua_State* L, const D& d) {
        if (!d) {
            lua_pushnil(L);
            return;
        }
        EnsureDelegateClass<D>(*State::From(L));
        auto sp = std::make_shared<D>(d);
        PushObjectPtr<D>(L, sp.get(), sp);
    }
    static bool is(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TNIL || t == LUA_TFUNCTION || IsObjectOf<D>(L, i, false);
    }
    static D check(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t == LUA_TNIL || t == LUA_TNONE) return D();
        if (t == LUA_TFUNCTION) return MakeScriptDelegate<D>(L, i, 0);
        return *CheckObjectPtr<D>(L, i, false);
    }
};

// Whether scripts can give a value of T (containers answer for their elements).
template <class T>
    struct IsScriptArgument : std::bool_constant < requires(lua_State* L) {
    Stack<T>::check(L, 1);
} > {};
template <class T>
struct IsScriptArgument<std::vector<T>> : IsScriptArgument<Bare<T>> {};
template <class T>
struct IsScriptArgument<std::optional<T>> : IsScriptArgument<Bare<T>> {};

// Scripts call a delegate they hold (a hub field, say) like a function: every handler runs.
// Only delegates whose arguments scripts can give are callable.
template <class D>
struct DelegateCall;
template <class R, class... A>
struct DelegateCall<engine::Delegate<R(A...)>> {
    static constexpr bool kCallable = (true && ... && IsScriptArgument<Bare<A>>::value);
    static R Call(const engine::Delegate<R(A...)>& d, A... a) { return d.Invoke(std::forward<A>(a)...); }
};

template <class D>
void EnsureDelegateClass(State& state) {
    ClassInfo* info = state.FindClass(typeid(D));
    if (info && info->registered) return;
    ClassBuilder<D> builder(state, "Delegate", /*place=*/false);
    builder.func("__add", [](D a, D b) { return a + b; })
        .func("__sub", [](D a, D b) { return a - b; })
        .func("__eq", [](D a, D b) { return a == b; });
    if constexpr (DelegateCall<D>::kCallable) builder.func("__call", &DelegateCall<D>::Call);
}

// The constructor function scripts call: (func [, self]) -> delegate. Further arguments are ignored.
template <class D>
int DelegateConstructor(lua_State* L) {
    int n = lua_gettop(L);
    int t = lua_type(L, 1);
    if (t != LUA_TFUNCTION && t != LUA_TNIL && t != LUA_TNONE) ThrowTypeError(L, 1, "function");
    if (n >= 2) {
        int s = lua_type(L, 2);
        if (s != LUA_TTABLE && s != LUA_TNIL) ThrowTypeError(L, 2, "table");
    }
    D d = MakeScriptDelegate<D>(L, 1, n >= 2 ? 2 : 0);
    if (!d) {
        lua_pushnil(L);
        return 1;
    }
    EnsureDelegateClass<D>(*State::From(L));
    auto sp = std::make_shared<D>(std::move(d));
    PushObjectPtr<D>(L, sp.get(), sp);
    return 1;
}

// Places the constructor of delegate type D at module.name.
template <class D>
void RegisterDelegateConstructor(State& state, const std::string& module, const std::string& name) {
    EnsureDelegateClass<D>(state);
    ModuleBuilder(state, module).raw(name, &DelegateConstructor<D>);
}

}  // namespace lua
