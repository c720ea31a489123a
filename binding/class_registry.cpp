#include "binding/class_registry.h"

#include <atomic>
#include <bit>
#include <cstring>

#include "binding/invoke.h"
#include "binding/object_stack.h"
#include "binding/registry_keys.h"
#include "binding/state.h"

namespace lua {

namespace {

// Read on every member access, so side by side: the member generation, and whether string keys
// are identified by lua_topointer (found when the first class is made).
struct {
    std::uint64_t generation = 1;
    int stringPointers = -1;
} g_members;

// The Box of the object a metamethod was called on: a full userdata whose metatable is ours,
// unless scripts call the metamethod by hand, which the type test and magic still catch. The
// runtime never pushes a light userdata holding a Box's address, so the last Box found (per
// thread; its finalizer forgets it) needs neither test when it comes again, as it usually does.
thread_local const void* t_lastSelf = nullptr;

inline Box* ToSelfBox(lua_State* L, int i) {
    void* p = lua_touserdata(L, i);
    if (p == t_lastSelf) return static_cast<Box*>(p);  // the live Box met last (or null for null)
    if (!p || lua_type(L, i) != LUA_TUSERDATA) return nullptr;
    auto* b = static_cast<Box*>(p);
    if (b->magic != Box::kMagic) return nullptr;
    t_lastSelf = b;
    return b;
}

ClassInfo* Up(lua_State* L) { return static_cast<ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1))); }

bool IsMetaKey(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TSTRING) return false;
    const char* k = lua_tostring(L, i);
    return k[0] == '_' && k[1] == '_';
}

// Copies the readable members of `c` and its bases into the table on top (bases first, so a
// derived class's member wins).
void FlattenInto(lua_State* L, ClassInfo* c, bool forWrite) {
    if (!c) return;
    FlattenInto(L, c->base, forWrite);
    int flat = lua_gettop(L);
    if (!forWrite) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, c->tableRef);
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            if (!IsMetaKey(L, -2)) {
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, flat);
            } else {
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    for (auto& p : c->properties) {
        if (forWrite && !p->writable) continue;
        const char* dot = std::strrchr(p->name.c_str(), '.');
        lua_pushstring(L, dot ? dot + 1 : p->name.c_str());
        lua_pushlightuserdata(L, p.get());
        lua_rawset(L, flat);
    }
}

// Whether lua_topointer gives interned strings their object address (LuaJIT does): then a key
// is identified in one call, without a type test, and values of other types can never match.
bool DetectStringPointers(lua_State* L) {
    lua_pushliteral(L, "key-probe");
    lua_pushliteral(L, "key-probe");
    lua_pushliteral(L, "other-probe");
    const void* a = lua_topointer(L, -3);
    const bool ok = a && a == lua_topointer(L, -2) && a != lua_topointer(L, -1);
    lua_pop(L, 3);
    return ok;
}

// The address that identifies a string key at index i (null when it cannot be a property key).
inline const void* KeyAddress(lua_State* L, int i) {
    if (g_members.stringPointers > 0) return lua_topointer(L, i);
    return lua_type(L, i) == LUA_TSTRING ? static_cast<const void*>(lua_tostring(L, i)) : nullptr;
}

// Fills the key-address map from the string-keyed entries of a flat table (on top of the stack):
// properties as themselves, other values (reads only) by a registry reference that the next
// rebuild drops.
void IndexMembers(lua_State* L, MemberKeyTable& out, bool withValues) {
    for (const MemberKeyTable::Entry& e : out.slots())
        if (e.ref != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, e.ref);
    out.Clear();
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        const void* key = lua_type(L, -2) == LUA_TSTRING ? KeyAddress(L, -2) : nullptr;
        if (key) {
            if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
                out.Insert({key, static_cast<Property*>(lua_touserdata(L, -1)), LUA_NOREF});
            } else if (withValues) {
                out.Insert({key, nullptr, luaL_ref(L, LUA_REGISTRYINDEX)});
                continue;  // luaL_ref popped the value
            }
        }
        lua_pop(L, 1);
    }
}

void Flatten(lua_State* L, ClassInfo* c) {
    if (c->getRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, c->getRef);
    if (c->setRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, c->setRef);
    lua_newtable(L);
    FlattenInto(L, c, false);
    IndexMembers(L, c->getByKey, true);
    c->getRef = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_newtable(L);
    FlattenInto(L, c, true);
    IndexMembers(L, c->setByKey, false);
    c->setRef = luaL_ref(L, LUA_REGISTRYINDEX);
    c->flatGeneration = g_members.generation;
}

inline void EnsureFlat(lua_State* L, ClassInfo* c) {
    if (c->flatGeneration != g_members.generation) Flatten(L, c);
}

// The result goes on top of the metamethod's arguments; Lua takes the top value.
int CallGetter(lua_State* L, Property* p, Box* self) {
    return Guarded(L, p->name.c_str(), [&]() -> int {
        if (!p->readable) throw std::runtime_error("property " + p->name + " is write-only");
        return p->Get(L, self);
    });
}

// Whether a plain field of `p` may be read or written in place on `self`: an object of the
// property's own class (no cast), still alive.
inline bool InPlace(const Property* p, const Box* self) { return self && self->cls == p->owner && self->IsAlive(); }

// obj[key] for keys the member table does not hold: other key types, and members added to the
// class tables by scripts after registration.
[[gnu::noinline]] int IndexOther(lua_State* L, ClassInfo* c, Box* self) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->getRef);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
        return CallGetter(L, static_cast<Property*>(lua_touserdata(L, -1)), self);
    if (!lua_isnil(L, -1)) return 1;
    lua_pop(L, 2);
    for (ClassInfo* k = c; k; k = k->base) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, k->tableRef);
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 2);
    }
    return 0;
}

// obj[key]: members and properties of the class and its bases.
// The class comes from the object's own box (the closure's upvalue names the same class; it is
// the fallback when a script calls the metamethod by hand on something else).
int InstanceIndex(lua_State* L) {
    Box* self = ToSelfBox(L, 1);
    ClassInfo* c = self ? self->cls : Up(L);
    EnsureFlat(L, c);
    if (const void* key = KeyAddress(L, 2)) {
        if (const MemberKeyTable::Entry* e = c->getByKey.Find(key)) {
            Property* p = e->property;
            if (!p) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, e->ref);
                return 1;
            }
            if (p->pushField && InPlace(p, self)) {
                p->pushField(L, p, self->ptr);
                return 1;
            }
            return CallGetter(L, p, self);
        }
    }
    return IndexOther(L, c, self);
}

int SetProperty(lua_State* L, Property* p, Box* self) {
    return Guarded(L, p->name.c_str(), [&]() -> int {
        p->Set(L, self);
        return 0;
    });
}

// obj[key] = value for keys the member table does not hold.
[[gnu::noinline]] int NewIndexOther(lua_State* L, ClassInfo* c, Box* self) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, c->setRef);
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA)
        return SetProperty(L, static_cast<Property*>(lua_touserdata(L, -1)), self);
    lua_settop(L, 3);
    const char* key = lua_tostring(L, 2);
    return Guarded(L, c->name.c_str(), [&]() -> int {
        throw std::runtime_error("field or property " + std::string(key ? key : "?") +
                                 " does not exist or is read-only in " + (c->name.empty() ? c->cppName : c->name));
    });
}

int InstanceNewIndex(lua_State* L) {
    Box* self = ToSelfBox(L, 1);
    ClassInfo* c = self ? self->cls : Up(L);
    EnsureFlat(L, c);
    if (const void* key = KeyAddress(L, 2)) {
        if (const MemberKeyTable::Entry* e = c->setByKey.Find(key)) {
            Property* p = e->property;
            if (p->storeField && InPlace(p, self) && p->storeField(L, p, self->ptr)) return 0;
            return SetProperty(L, p, self);
        }
    }
    return NewIndexOther(L, c, self);
}

// Class[key]: static properties, then the base class's table.
int StaticIndex(lua_State* L) {
    ClassInfo* c = Up(L);
    for (ClassInfo* k = c; k; k = k->base) {
        for (auto& p : k->staticProperties) {
            const char* dot = std::strrchr(p->name.c_str(), '.');
            const char* name = dot ? dot + 1 : p->name.c_str();
            const char* key = lua_tostring(L, 2);
            if (key && std::strcmp(key, name) == 0) return CallGetter(L, p.get(), nullptr);
        }
        if (k != c) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, k->tableRef);
            lua_pushvalue(L, 2);
            lua_rawget(L, -2);
            if (!lua_isnil(L, -1)) return 1;
            lua_pop(L, 2);
        }
    }
    return 0;
}

int StaticNewIndex(lua_State* L) {
    ClassInfo* c = Up(L);
    const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
    if (key) {
        for (ClassInfo* k = c; k; k = k->base) {
            for (auto& p : k->staticProperties) {
                const char* dot = std::strrchr(p->name.c_str(), '.');
                if (std::strcmp(key, dot ? dot + 1 : p->name.c_str()) != 0) continue;
                Property* prop = p.get();
                return Guarded(L, prop->name.c_str(), [&]() -> int {
                    if (!prop->writable) throw std::runtime_error("property " + prop->name + " is read-only");
                    prop->Set(L, nullptr);
                    return 0;
                });
            }
        }
    }
    lua_rawset(L, 1);
    BumpClassGeneration();
    return 0;
}

int BoxGc(lua_State* L) {
    if (Box* b = ToBox(L, 1)) {
        if (t_lastSelf == b) t_lastSelf = nullptr;
        b->~Box();
        // A finalized userdata stays in weak-valued tables until the next cycle: make sure the
        // identity caches (and everything else) no longer take it for an object.
        std::uint32_t dead = 0;
        std::memcpy(static_cast<void*>(b), &dead, sizeof dead);
    }
    return 0;
}

int BoxToString(lua_State* L) {
    Box* b = ToBox(L, 1);
    if (!b) {
        lua_pushstring(L, "?");
        return 1;
    }
    return PushObjectText(L, b);
}

// Two userdata that both stand for no object (destroyed) are equal.
int BoxEq(lua_State* L) {
    Box* a = ToBox(L, 1);
    Box* b = ToBox(L, 2);
    bool eq = false;
    if (a && b) {
        bool la = a->IsAlive(), lb = b->IsAlive();
        eq = (!la && !lb) || (la && lb && a->ptr == b->ptr);
    }
    lua_pushboolean(L, eq);
    return 1;
}

void SetClosure(lua_State* L, int table, const char* key, lua_CFunction f, ClassInfo* c) {
    lua_pushlightuserdata(L, c);
    lua_pushcclosure(L, f, 1);
    lua_setfield(L, table, key);
}

}  // namespace

void BumpClassGeneration() { ++g_members.generation; }

void* ClassInfo::CastToBase(void* p, const std::type_info& target) const {
    // Name addresses first; a type whose name string is not unique (types from another shared
    // object) still matches by value on the second walk.
    for (int exact = 0; exact < 2; ++exact) {
        void* q = p;
        for (const ClassInfo* c = this; c; c = c->base) {
            if (exact ? c->type == std::type_index(target) : c->typeName == target.name()) return q;
            if (!c->base || !c->toBase) break;
            q = c->toBase(q);
        }
    }
    return nullptr;
}

void MemberKeyTable::Insert(const Entry& entry) {
    if ((count_ + 1) * 2 > size_) {
        // Grow to keep the table at most half full.
        std::unique_ptr<Entry[]> old = std::move(slots_);
        const std::uint32_t oldSize = size_;
        std::uint32_t size = 8;
        while (size < (count_ + 1) * 2) size *= 2;
        slots_ = std::make_unique<Entry[]>(size);
        size_ = size;
        shift_ = 64 - std::countr_zero(size);
        count_ = 0;
        for (std::uint32_t i = 0; i < oldSize; ++i)
            if (old[i].key) Insert(old[i]);
    }
    for (std::size_t i = Slot(entry.key);; i = (i + 1) & (size_ - 1)) {
        Entry& e = slots_[i];
        if (e.key == entry.key || !e.key) {
            if (!e.key) ++count_;
            e = entry;
            return;
        }
    }
}

bool ClassInfo::DerivesFrom(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

void InitClassTables(lua_State* L, State&, ClassInfo& info) {
    if (g_members.stringPointers < 0) g_members.stringPointers = DetectStringPointers(L) ? 1 : 0;
    lua_newtable(L);
    int t = lua_gettop(L);
    SetClosure(L, t, "__index", &InstanceIndex, &info);
    SetClosure(L, t, "__newindex", &InstanceNewIndex, &info);
    // One shared function per metamethod: Lua compares userdata of two classes with __eq only
    // when both carry the very same function.
    static const lua_CFunction shared[] = {&BoxGc, &BoxToString, &BoxEq};
    static const char* const names[] = {"__gc", "__tostring", "__eq"};
    for (int k = 0; k < 3; ++k) {
        PushSlot(L, slot::kSharedGc + k);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_pushcfunction(L, shared[k]);
            lua_pushvalue(L, -1);
            StoreSlot(L, slot::kSharedGc + k);
        }
        lua_setfield(L, t, names[k]);
    }
    lua_createtable(L, 0, 2);
    SetClosure(L, lua_gettop(L), "__index", &StaticIndex, &info);
    SetClosure(L, lua_gettop(L), "__newindex", &StaticNewIndex, &info);
    lua_setmetatable(L, t);
    info.tableRef = luaL_ref(L, LUA_REGISTRYINDEX);
    BumpClassGeneration();
}

void PushModule(lua_State* L, std::string_view dotted) {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (start < dotted.size()) {
        std::size_t dot = dotted.find('.', start);
        std::string_view part = dotted.substr(start, dot == std::string_view::npos ? dotted.npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

void PlaceClassTable(lua_State* L, ClassInfo& info) {
    std::string_view name = info.name;
    auto dot = name.rfind('.');
    std::string_view module = dot == std::string_view::npos ? std::string_view{} : name.substr(0, dot);
    std::string_view shortName = dot == std::string_view::npos ? name : name.substr(dot + 1);
    PushModule(L, module);
    int m = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, info.tableRef);
    int t = lua_gettop(L);
    lua_pushlstring(L, shortName.data(), shortName.size());
    lua_rawget(L, m);
    if (lua_istable(L, -1) && !lua_rawequal(L, -1, t)) {
        // A module of this name came first: its entries join the class table.
        lua_pushnil(L);
        while (lua_next(L, -2)) {
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, t);
        }
    }
    lua_pop(L, 1);
    lua_pushlstring(L, shortName.data(), shortName.size());
    lua_pushvalue(L, t);
    lua_rawset(L, m);
    lua_pop(L, 2);
}

int PushObjectText(lua_State* L, Box* box) {
    const std::string& n = box->cls->name.empty() ? box->cls->cppName : box->cls->name;
    if (!box->IsAlive())
        lua_pushfstring(L, "%s: null", n.c_str());
    else
        lua_pushfstring(L, "%s: %p", n.c_str(), box->ptr);
    return 1;
}

// ---- object_stack.h ----

ClassInfo& ClassOf(lua_State* L, std::type_index type, const char* cppName) {
    State* s = State::From(L);
    return s->EnsureClass(type, cppName);
}

void ThrowObjectTypeError(lua_State* L, int i, std::type_index type, const char* cppName) {
    State* s = State::From(L);
    ClassInfo* c = s ? s->FindClass(type) : nullptr;
    std::string expected = c && !c->name.empty() ? c->name : cppName;
    std::string got = luaL_typename(L, i);
    if (Box* b = ToBox(L, i)) got = b->cls->name.empty() ? b->cls->cppName : b->cls->name;
    throw ArgError(i, expected + " expected, got " + got);
}

void ThrowDestroyed(lua_State*, int i) { throw ArgError(i, "the object has been destroyed"); }

void PushPlainObject(lua_State* L, void* objectPtr, const void* identity, ClassInfo& cls, std::shared_ptr<void> keep) {
    PushSlot(L, slot::kObjectsByPtr);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_rawget(L, -2);
    if (Box* b = ToBox(L, -1)) {
        if (!b->keep && keep) b->keep = std::move(keep);
        lua_replace(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdata(L, sizeof(Box));
    Box* b = new (mem) Box();
    b->ptr = objectPtr;
    b->cls = &cls;
    b->keep = std::move(keep);
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.tableRef);
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, const_cast<void*>(identity));
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

}  // namespace lua

namespace lua {

void PushNewEngineObject(lua_State* L, engine::Object* obj, void* asClass, ClassInfo& cls) {
    PushSlot(L, slot::kObjectsById);
    void* mem = lua_newuserdata(L, sizeof(Box));
    Box* b = new (mem) Box();
    b->ptr = asClass;
    b->cls = &cls;
    b->weak = obj->weak_from_this();
    b->engineObject = obj;
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.tableRef);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, obj->GetInstanceID());
    lua_remove(L, -2);
}

}  // namespace lua
