#pragma once
// Push and check rules for host class objects: one full userdata per object (identity cache).
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "binding/class_registry.h"
#include "binding/registry_keys.h"
#include "binding/stack.h"
#include "binding/state.h"
#include "engine/core/object.h"

namespace lua {

template <class T>
struct IsObjectExcluded<std::vector<T>> : std::true_type {};
template <class T>
struct IsObjectExcluded<std::optional<T>> : std::true_type {};
template <class T>
struct IsObjectExcluded<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsObjectExcluded<engine::Ref<T>> : std::true_type {};

template <class T>
inline constexpr bool kIsObject = std::is_class_v<T> && !IsObjectExcluded<T>::value;

// How a class's objects are held by their userdata. The engine's objects (engine_stack.h)
// replace this so their userdata watch the object instead of owning it.
template <class T, class Enable = void>
struct ObjectPolicy {
    static constexpr bool kEngine = false;
};

ClassInfo& ClassOf(lua_State* L, std::type_index type, const char* cppName);
[[noreturn]] void ThrowObjectTypeError(lua_State* L, int i, std::type_index type, const char* cppName);
[[noreturn]] void ThrowDestroyed(lua_State* L, int i);

// Pushes the userdata for `mostDerived` (cached by address): `cls` is the class to show.
void PushPlainObject(lua_State* L, void* objectPtr, const void* identity, ClassInfo& cls, std::shared_ptr<void> keep);

// The registered class to show for *p: its dynamic type when registered, else T. Remembers the
// last answer per T (main thread only), keyed by state id and dynamic type.
template <class T>
ClassInfo& DynamicClass(lua_State* L, T* p) {
    struct Last {
        std::uint64_t state = 0;
        const std::type_info* type = nullptr;
        ClassInfo* info = nullptr;
        std::uint64_t generation = 0;
    };
    static Last last;
    State* s = State::From(L);
    const std::type_info* dyn = &typeid(T);
    if constexpr (std::is_polymorphic_v<T>) dyn = &typeid(*p);
    if (last.info && last.state == s->id() && last.type == dyn && last.generation == s->classCount()) return *last.info;
    ClassInfo* c = nullptr;
    if constexpr (std::is_polymorphic_v<T>) c = s->FindClass(*dyn);
    if (!c) c = &s->EnsureClass(typeid(T), typeid(T).name());
    last = Last{s->id(), dyn, c, s->classCount()};
    return *c;
}

// Pushes the cached userdata of the engine object with this id; false (nothing pushed) when none.
inline bool PushCachedEngineObject(lua_State* L, int instanceId) {
    lua_State* cache = State::From(L)->objectCacheThread();
    lua_rawgeti(cache, LUA_GLOBALSINDEX, instanceId);  // the same key as the number the entry was stored under
    lua_xmove(cache, L, 1);
    // The cache holds only our userdata (or nil); a finalized one has lost its magic.
    auto* b = static_cast<Box*>(lua_touserdata(L, -1));
    if (b && b->magic == Box::kMagic) return true;
    lua_pop(L, 1);
    return false;
}
// Makes, caches and pushes the userdata of a live engine object.
void PushNewEngineObject(lua_State* L, engine::Object* obj, void* asClass, ClassInfo& cls);

// Engine objects: one userdata per object (by instance id) that watches the object without
// owning it; once the object is destroyed the userdata stands for nil.
template <class T>
struct ObjectPolicy<T, std::enable_if_t<std::is_base_of_v<engine::Object, T>>> {
    static constexpr bool kEngine = true;
    static void Push(lua_State* L, T* p) {
        if (!engine::IsAlive(p)) {
            lua_pushnil(L);
            return;
        }
        if (PushCachedEngineObject(L, p->GetInstanceID())) return;
        ClassInfo& cls = DynamicClass(L, p);
        void* asCls = cls.type == std::type_index(typeid(T)) ? static_cast<void*>(p) : dynamic_cast<void*>(p);
        PushNewEngineObject(L, p, asCls, cls);
    }
};

template <class T>
void PushObjectPtr(lua_State* L, T* p, std::shared_ptr<void> keep) {
    if (!p) {
        lua_pushnil(L);
        return;
    }
    if constexpr (ObjectPolicy<T>::kEngine) {
        ObjectPolicy<T>::Push(L, p);
    } else {
        ClassInfo& cls = DynamicClass(L, p);
        const void* identity;
        void* asCls;
        if constexpr (std::is_polymorphic_v<T>) {
            identity = dynamic_cast<const void*>(p);
            // The most-derived address is the shown class's address under single inheritance.
            asCls = cls.type == std::type_index(typeid(T)) ? static_cast<void*>(p) : const_cast<void*>(identity);
        } else {
            identity = p;
            asCls = p;
        }
        PushPlainObject(L, asCls, identity, cls, std::move(keep));
    }
}

template <class T>
T* CheckObjectPtr(lua_State* L, int i, bool allowNil) {
    Box* b = ToBox(L, i);
    if (!b) {
        if (allowNil && lua_isnoneornil(L, i)) return nullptr;
        ThrowObjectTypeError(L, i, typeid(T), typeid(T).name());
    }
    if (!b->IsAlive()) {
        if (allowNil) return nullptr;
        ThrowDestroyed(L, i);
    }
    void* p = b->cls->CastTo(b->ptr, typeid(T));
    if (!p) ThrowObjectTypeError(L, i, typeid(T), typeid(T).name());
    return static_cast<T*>(p);
}

template <class T>
bool IsObjectOf(lua_State* L, int i, bool allowNil) {
    Box* b = ToBox(L, i);
    if (!b) return allowNil && lua_isnoneornil(L, i);
    return b->cls->CastTo(b->ptr, typeid(T)) != nullptr;
}

// Objects by pointer: nil allowed; pushing does not take ownership (the host keeps the object).
template <class T>
struct Stack<T*, std::enable_if_t<kIsObject<T>>> {
    static void push(lua_State* L, T* p) {
        PushObjectPtr<std::remove_const_t<T>>(L, const_cast<std::remove_const_t<T>*>(p), nullptr);
    }
    static bool is(lua_State* L, int i) { return IsObjectOf<std::remove_const_t<T>>(L, i, true); }
    static T* check(lua_State* L, int i) { return CheckObjectPtr<std::remove_const_t<T>>(L, i, true); }
};

template <class T>
struct Stack<engine::Ref<T>> {
    static void push(lua_State* L, const engine::Ref<T>& r) { Stack<T*>::push(L, r.get()); }
    static bool is(lua_State* L, int i) { return Stack<T*>::is(L, i); }
    static engine::Ref<T> check(lua_State* L, int i) { return engine::Ref<T>(Stack<T*>::check(L, i)); }
};

// Shared objects: the userdata shares ownership.
template <class T>
struct Stack<std::shared_ptr<T>, std::enable_if_t<kIsObject<T>>> {
    static void push(lua_State* L, const std::shared_ptr<T>& p) { PushObjectPtr<T>(L, p.get(), p); }
    static bool is(lua_State* L, int i) { return IsObjectOf<T>(L, i, true); }
    static std::shared_ptr<T> check(lua_State* L, int i) {
        T* p = CheckObjectPtr<T>(L, i, true);
        if (!p) return nullptr;
        Box* b = ToBox(L, i);
        if (b->keep) return std::shared_ptr<T>(b->keep, p);
        if (auto w = b->weak.lock()) return std::shared_ptr<T>(w, p);
        return std::shared_ptr<T>(std::shared_ptr<T>{}, p);  // host-held object: non-owning view
    }
};

// Objects by value: a copy owned by its userdata.
template <class T>
struct Stack<T, std::enable_if_t<kIsObject<T>>> {
    static void push(lua_State* L, const T& v) {
        if constexpr (std::is_copy_constructible_v<T>) {
            auto sp = std::make_shared<T>(v);
            PushObjectPtr<T>(L, sp.get(), sp);
        } else {
            PushObjectPtr<T>(L, const_cast<T*>(&v), nullptr);
        }
    }
    static bool is(lua_State* L, int i) { return IsObjectOf<T>(L, i, false); }
    static T& check(lua_State* L, int i) { return *CheckObjectPtr<T>(L, i, false); }
};

}  // namespace lua
