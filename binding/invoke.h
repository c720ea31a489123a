#pragma once
// Calling host callables from scripts: argument conversion, overload sets by argument count and
// type, and the guard that turns host exceptions into script errors at the calling line.
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding/object_stack.h"
#include "binding/stack.h"

namespace lua {

// Signature traits of functions, member functions and function objects.
template <class M>
struct CallOperatorSig;
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...)> : CallOperatorSig<R (C::*)(A...) const> {};
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...) const noexcept> : CallOperatorSig<R (C::*)(A...) const> {};
template <class R, class C, class... A>
struct CallOperatorSig<R (C::*)(A...) noexcept> : CallOperatorSig<R (C::*)(A...) const> {};

// Function objects: the call operator's parameters.
template <class F>
struct Sig : CallOperatorSig<decltype(&F::operator())> {};
template <class R, class... A>
struct Sig<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
};
template <class R, class... A>
struct Sig<R(A...)> : Sig<R (*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<C&, A...>;
};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const> {
    using Ret = R;
    using Args = std::tuple<const C&, A...>;
};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const noexcept> : Sig<R (C::*)(A...) const> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) noexcept> : Sig<R (C::*)(A...)> {};
template <class R, class... A>
struct Sig<R (*)(A...) noexcept> : Sig<R (*)(A...)> {};
template <class R, class C, class... A>
struct Sig<R (C::*)(A...) const&> : Sig<R (C::*)(A...) const> {};

// Holds one converted argument for the duration of the call.
template <class P>
struct ArgHolder {
    using Checked = decltype(Stack<Bare<P>>::check(nullptr, 0));
    static constexpr bool kRef = std::is_reference_v<Checked>;
    std::conditional_t<kRef, std::remove_reference_t<Checked>*, Checked> v;
    ArgHolder(lua_State* L, int i) {
        if constexpr (kRef)
            v = &Stack<Bare<P>>::check(L, i);
        else
            v = Stack<Bare<P>>::check(L, i);
    }
    decltype(auto) get() {
        if constexpr (kRef)
            return static_cast<P>(*v);
        else if constexpr (std::is_rvalue_reference_v<P>)
            return std::move(v);
        else
            return (v);
    }
};

template <class P>
inline constexpr bool kOptionalArg = false;
template <class T>
inline constexpr bool kOptionalArg<std::optional<T>> = true;

template <class Tuple>
struct ArgInfo;
template <class... A>
struct ArgInfo<std::tuple<A...>> {
    static constexpr int kMax = sizeof...(A);
    static constexpr int kMin = (0 + ... + (kOptionalArg<Bare<A>> ? 0 : 1));
    template <std::size_t... I>
    static bool Matches([[maybe_unused]] lua_State* L, int n, std::index_sequence<I...>) {
        if (n < kMin || n > kMax) return false;
        return (... && (static_cast<int>(I) >= n || Stack<Bare<A>>::is(L, static_cast<int>(I) + 1)));
    }
};

// Objects returned by reference are pushed as the object itself, not a copy.
template <class R>
inline int PushResult(lua_State* L, R&& r) {
    if constexpr (std::is_lvalue_reference_v<R> && kIsObject<Bare<R>>)
        Stack<Bare<R>*>::push(L, &r);
    else
        Stack<Bare<R>>::push(L, r);
    return 1;
}

template <class F, class R, class... A, std::size_t... I>
int CallWithArgs(lua_State* L, F& f, std::tuple<A...>*, std::index_sequence<I...>) {
    std::tuple<ArgHolder<A>...> args{ArgHolder<A>(L, static_cast<int>(I) + 1)...};
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, std::get<I>(args).get()...);
        return 0;
    } else {
        return PushResult<R>(L, std::invoke(f, std::get<I>(args).get()...));
    }
}

// One host callable of an overload set.
struct Overload {
    virtual ~Overload() = default;
    virtual bool Matches(lua_State* L, int n) const = 0;
    virtual int Call(lua_State* L) = 0;
};

template <class F>
struct CallableOverload final : Overload {
    F f;
    using S = Sig<std::decay_t<F>>;
    using Args = typename S::Args;
    explicit CallableOverload(F fn) : f(std::move(fn)) {}
    bool Matches(lua_State* L, int n) const override {
        return ArgInfo<Args>::Matches(L, n, std::make_index_sequence<ArgInfo<Args>::kMax>{});
    }
    int Call(lua_State* L) override {
        return CallWithArgs<F, typename S::Ret>(L, f, static_cast<Args*>(nullptr),
                                                std::make_index_sequence<ArgInfo<Args>::kMax>{});
    }
};

// A raw entry point: gets the whole stack, answers the number of results.
struct RawOverload final : Overload {
    std::function<int(lua_State*)> f;
    bool Matches(lua_State*, int) const override { return true; }
    int Call(lua_State* L) override { return f(L); }
};

// A named overload set; upvalue 1 of its C closure.
struct FunctionData {
    std::string name;  // "Class.Method"
    std::vector<std::unique_ptr<Overload>> overloads;
};

template <class F>
std::unique_ptr<Overload> MakeOverload(F f) {
    return std::make_unique<CallableOverload<F>>(std::move(f));
}

// Formats the pending host exception as a script error at the calling line and raises it. Must be
// called with no C++ object alive in the caller's frame.
int RaisePending(lua_State* L);
// Stores the message of the exception being handled (call inside a catch block only).
void StorePendingError(lua_State* L, const char* functionName);

// True while handling an exception that is not a C++ one: a Lua error that LuaJIT unwinds
// through C++ frames.
bool HandlingLuaError();

// Runs body(); a host exception becomes a script error at the calling line, raised only after
// every C++ object of the call has been destroyed. A Lua error raised inside body keeps going.
template <class Body>
inline int Guarded(lua_State* L, const char* name, Body&& body) {
    {
        try {
            return body();
        } catch (...) {
            if (HandlingLuaError()) throw;
            StorePendingError(L, name);
        }
    }
    return RaisePending(L);
}

// The lua_CFunction of every bound function: upvalue 1 is its FunctionData.
int DispatchFunction(lua_State* L);

// Pushes a C closure for the data (which the caller keeps alive as long as the state).
void PushFunction(lua_State* L, FunctionData* data);

}  // namespace lua
