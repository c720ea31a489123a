#pragma once
// Explicit registration of host classes, enumerations, static libraries and module functions:
//   lua::ClassBuilder<Foo>(state, "Module.Foo").base<Bar>().ctor<int>().func("Do", &Foo::Do)
//       .prop("size", &Foo::size).staticFunc("Find", &Foo::Find);
// Registering a member name again adds an overload (picked by argument count and types).
#include <string>
#include <type_traits>

#include "binding/class_registry.h"
#include "binding/invoke.h"
#include "binding/object_stack.h"
#include "binding/state.h"

namespace lua {

template <class F>
using FirstArg = Bare<std::tuple_element_t<0, typename Sig<std::decay_t<F>>::Args>>;

// The object of a property access as T (argument 1 when `box` is null); `owner` is T's class,
// the usual class of the object.
template <class T>
inline T& PropertySelf(lua_State* L, Box* box, const ClassInfo* owner) {
    if (!box) return *CheckObjectPtr<T>(L, 1, false);
    if (!box->IsAlive()) ThrowDestroyed(L, 1);
    void* p = box->cls == owner ? box->ptr : box->cls->CastTo(box->ptr, typeid(T));
    if (!p) ThrowObjectTypeError(L, 1, typeid(T), typeid(T).name());
    return *static_cast<T*>(p);
}

template <class T, class G, class S>
struct MemberProperty final : Property {
    G get;
    S set;
    MemberProperty(G g, S s) : get(std::move(g)), set(std::move(s)) {}
    int Get(lua_State* L, Box* box) override {
        if constexpr (std::is_same_v<G, std::nullptr_t>) {
            return 0;
        } else {
            T& self = PropertySelf<T>(L, box, owner);
            return PushResult<decltype(std::invoke(get, self))>(L, std::invoke(get, self));
        }
    }
    void Set(lua_State* L, Box* box) override {
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using V = std::tuple_element_t<1, typename Sig<std::decay_t<S>>::Args>;
            T& self = PropertySelf<T>(L, box, owner);
            ArgHolder<V> v(L, 3);
            std::invoke(set, self, v.get());
        }
    }
};

// Field types that read and write in place (numbers, enumerations, booleans).
template <class V>
inline constexpr bool kInPlaceField = std::is_arithmetic_v<V> || std::is_enum_v<V>;

// A data member: the general path as for any property, plus the in-place one for simple types.
template <class T, class V>
struct FieldProperty final : Property {
    V T::*member;
    explicit FieldProperty(V T::*m) : member(m) {
        if constexpr (kInPlaceField<V>) {
            pushField = &PushField;
            storeField = &StoreField;
        }
    }
    int Get(lua_State* L, Box* box) override {
        T& self = PropertySelf<T>(L, box, owner);
        return PushResult<V&>(L, self.*member);
    }
    void Set(lua_State* L, Box* box) override {
        T& self = PropertySelf<T>(L, box, owner);
        ArgHolder<const V&> v(L, 3);
        self.*member = v.get();
    }
    static void PushField(lua_State* L, const Property* p, void* self) {
        Stack<V>::push(L, static_cast<T*>(self)->*static_cast<const FieldProperty*>(p)->member);
    }
    static bool StoreField(lua_State* L, const Property* p, void* self) {
        V v;
        if (!Stack<V>::tryCheck(L, 3, v)) return false;
        static_cast<T*>(self)->*static_cast<const FieldProperty*>(p)->member = v;
        return true;
    }
};

template <class G, class S>
struct StaticProperty final : Property {
    G get;
    S set;
    StaticProperty(G g, S s) : get(std::move(g)), set(std::move(s)) {}
    int Get(lua_State* L, Box*) override {
        if constexpr (std::is_same_v<G, std::nullptr_t>)
            return 0;
        else
            return PushResult<decltype(get())>(L, get());
    }
    void Set(lua_State* L, Box*) override {
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            using V = std::tuple_element_t<0, typename Sig<std::decay_t<S>>::Args>;
            ArgHolder<V> v(L, 3);
            set(v.get());
        }
    }
};

// A hand-written property: the accessors see the object at 1 and, for a set, the value at 2 (the
// key is taken off the stack first). Either may be empty: read-only or write-only.
struct RawProperty final : Property {
    std::function<int(lua_State*)> get;
    std::function<void(lua_State*)> set;
    int Get(lua_State* L, Box*) override {
        lua_remove(L, 2);
        return get ? get(L) : 0;
    }
    void Set(lua_State* L, Box*) override {
        lua_remove(L, 2);
        if (set) set(L);
    }
};

// Adds `ov` to the overload set `name` of the table at the top of the stack.
void AddFunction(lua_State* L, State& state, std::unordered_map<std::string, FunctionData*>& sets,
                 const std::string& ownerName, const std::string& name, std::unique_ptr<Overload> ov);

template <class T>
class ClassBuilder {
public:
    // `place`: false keeps the class out of the module tree (types scripts never name).
    ClassBuilder(State& state, std::string scriptName, bool place = true)
        : state_(state), info_(state.EnsureClass(typeid(T), typeid(T).name())) {
        info_.name = std::move(scriptName);
        info_.registered = true;
        if (place) PlaceClassTable(state.L(), info_);
        BumpClassGeneration();
    }

    template <class B>
    ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &state_.EnsureClass(typeid(B), typeid(B).name());
        info_.toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        BumpClassGeneration();
        return *this;
    }

    // New(args...) making an object that the script owns.
    template <class... A>
    ClassBuilder& ctor() {
        return staticFunc("New", [](A... a) { return std::make_shared<T>(std::move(a)...); });
    }

    // A method: the callable's first parameter is the object (member functions qualify).
    template <class F>
    ClassBuilder& func(const std::string& name, F f) {
        return add(name, MakeOverload(std::move(f)));
    }
    // A static function (called with '.').
    template <class F>
    ClassBuilder& staticFunc(const std::string& name, F f) {
        return add(name, MakeOverload(std::move(f)));
    }
    // A hand-written entry: gets the raw stack, answers the number of results it pushed.
    ClassBuilder& raw(const std::string& name, std::function<int(lua_State*)> f) {
        auto ov = std::make_unique<RawOverload>();
        ov->f = std::move(f);
        return add(name, std::move(ov));
    }

    ClassBuilder& rawProp(const std::string& name, std::function<int(lua_State*)> get,
                          std::function<void(lua_State*)> set) {
        auto p = std::make_unique<RawProperty>();
        const bool readable = static_cast<bool>(get), writable = static_cast<bool>(set);
        p->get = std::move(get);
        p->set = std::move(set);
        return addProperty(name, std::move(p), readable, writable);
    }

    // Field or property: a data member pointer, or getter (T&) -> V with optional setter (T&, V).
    template <class V>
    ClassBuilder& prop(const std::string& name, V T::*member) {
        return addProperty(name, std::make_unique<FieldProperty<T, V>>(member), true, true);
    }
    template <class G, class S = std::nullptr_t>
    ClassBuilder& prop(const std::string& name, G get, S set = nullptr) {
        return addProp<G, S>(name, std::move(get), std::move(set));
    }
    template <class S>
    ClassBuilder& setOnly(const std::string& name, S set) {
        return addProp<std::nullptr_t, S>(name, nullptr, std::move(set));
    }

    template <class G, class S = std::nullptr_t>
    ClassBuilder& staticProp(const std::string& name, G get, S set = nullptr) {
        auto p = std::make_unique<StaticProperty<G, S>>(std::move(get), std::move(set));
        p->name = info_.name + "." + name;
        p->readable = !std::is_same_v<G, std::nullptr_t>;
        p->writable = !std::is_same_v<S, std::nullptr_t>;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }

    template <class V>
    ClassBuilder& constant(const std::string& name, const V& value) {
        lua_State* L = state_.L();
        lua_rawgeti(L, LUA_REGISTRYINDEX, info_.tableRef);
        Stack<Bare<V>>::push(L, value);
        lua_setfield(L, -2, name.c_str());
        lua_pop(L, 1);
        BumpClassGeneration();
        return *this;
    }

    // A class of static members only.
    ClassBuilder& staticLib() {
        info_.isStatic = true;
        return *this;
    }

    ClassInfo& info() { return info_; }

private:
    ClassBuilder& add(const std::string& name, std::unique_ptr<Overload> ov) {
        lua_State* L = state_.L();
        lua_rawgeti(L, LUA_REGISTRYINDEX, info_.tableRef);
        AddFunction(L, state_, info_.functions, info_.name, name, std::move(ov));
        lua_pop(L, 1);
        BumpClassGeneration();
        return *this;
    }
    template <class G, class S>
    ClassBuilder& addProp(const std::string& name, G get, S set) {
        return addProperty(name, std::make_unique<MemberProperty<T, G, S>>(std::move(get), std::move(set)),
                           !std::is_same_v<G, std::nullptr_t>, !std::is_same_v<S, std::nullptr_t>);
    }
    ClassBuilder& addProperty(const std::string& name, std::unique_ptr<Property> p, bool readable, bool writable) {
        p->owner = &info_;
        p->name = info_.name + "." + name;
        p->readable = readable;
        p->writable = writable;
        info_.properties.push_back(std::move(p));
        BumpClassGeneration();
        return *this;
    }

    State& state_;
    ClassInfo& info_;
};

// Enumerations: a table of named values plus IntToEnum.
template <class E>
class EnumBuilder {
public:
    EnumBuilder(State& state, const std::string& scriptName) : L_(state.L()) {
        auto dot = scriptName.rfind('.');
        PushModule(L_, dot == std::string::npos ? std::string_view{} : std::string_view(scriptName).substr(0, dot));
        std::string shortName = dot == std::string::npos ? scriptName : scriptName.substr(dot + 1);
        lua_getfield(L_, -1, shortName.c_str());
        if (!lua_istable(L_, -1)) {
            lua_pop(L_, 1);
            lua_newtable(L_);
            lua_pushvalue(L_, -1);
            lua_setfield(L_, -3, shortName.c_str());
        }
        lua_remove(L_, -2);
        lua_pushcfunction(L_, [](lua_State* L) -> int {
            lua_pushinteger(L, lua_tointeger(L, 1));
            return 1;
        });
        lua_setfield(L_, -2, "IntToEnum");
        ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    ~EnumBuilder() { luaL_unref(L_, LUA_REGISTRYINDEX, ref_); }
    EnumBuilder& value(const char* name, E v) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
        lua_pushinteger(L_, static_cast<lua_Integer>(v));
        lua_setfield(L_, -2, name);
        lua_pop(L_, 1);
        return *this;
    }

private:
    lua_State* L_;
    int ref_;
};

// Functions placed directly in a module table (a class table when a class has that name).
class ModuleBuilder {
public:
    ModuleBuilder(State& state, std::string path) : state_(state), path_(std::move(path)) {}
    template <class F>
    ModuleBuilder& func(const std::string& name, F f) {
        return add(name, MakeOverload(std::move(f)));
    }
    ModuleBuilder& raw(const std::string& name, std::function<int(lua_State*)> f) {
        auto ov = std::make_unique<RawOverload>();
        ov->f = std::move(f);
        return add(name, std::move(ov));
    }

private:
    ModuleBuilder& add(const std::string& name, std::unique_ptr<Overload> ov) {
        PushModule(state_.L(), path_);
        AddFunction(state_.L(), state_, sets_, path_, name, std::move(ov));
        lua_pop(state_.L(), 1);
        BumpClassGeneration();
        return *this;
    }
    State& state_;
    std::string path_;
    std::unordered_map<std::string, FunctionData*> sets_;
};

}  // namespace lua
