#pragma once
// What the runtime knows of each registered host class, and the userdata that carries a host
// object into scripts.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "binding/lua_api.h"
#include "engine/core/object.h"

namespace lua {

class State;
struct ClassInfo;
struct FunctionData;
struct Box;

// A property: get/set read the object (argument 1, already looked up as `self` when not null)
// and, for set, the value (argument 3).
struct Property {
    virtual ~Property() = default;
    ClassInfo* owner = nullptr;  // the class it is registered on
    // Plain fields of simple types also read and write in place, for an object of `owner`'s very
    // class (`self` points to it as that type): push the field, or store argument 3 into it. The
    // store answers false, having done nothing, when argument 3 needs the general path.
    void (*pushField)(lua_State* L, const Property* p, void* self) = nullptr;
    bool (*storeField)(lua_State* L, const Property* p, void* self) = nullptr;
    std::string name;  // "Class.prop", for errors
    bool readable = false;
    bool writable = false;
    virtual int Get(lua_State* L, Box* self) = 0;
    virtual void Set(lua_State* L, Box* self) = 0;
};

// The full userdata of every host object in scripts.
struct Box {
    static constexpr std::uint32_t kMagic = 0x6c42784f;
    std::uint32_t magic = kMagic;
    void* ptr = nullptr;  // the object, as a pointer to `cls`'s type
    ClassInfo* cls = nullptr;
    const engine::Object* engineObject = nullptr;  // engine objects: watched through `weak`
    std::shared_ptr<void> keep;                    // owned host objects
    std::weak_ptr<void> weak;                      // engine objects: the engine keeps them
    bool IsAlive() const {
        if (engineObject) return !weak.expired() && engineObject->alive();
        return ptr != nullptr;
    }
};

// The Box at index i, or null when the value is not one of ours. Light userdata have no length,
// and a full userdata of another size is never read.
inline Box* ToBox(lua_State* L, int i) {
    auto* b = static_cast<Box*>(lua_touserdata(L, i));
    if (!b || lua_objlen(L, i) != sizeof(Box)) return nullptr;
    return b->magic == Box::kMagic ? b : nullptr;
}
// Members by the address of their interned key string: open addressing in a power-of-two
// table, so a lookup is a multiply, a shift and (almost always) one probe. An entry is either a
// property or a registry reference to a plain member value (a method, a constant, a nested table).
class MemberKeyTable {
public:
    struct Entry {
        const void* key = nullptr;
        Property* property = nullptr;
        int ref = LUA_NOREF;
    };
    void Clear() {
        slots_.reset();
        size_ = count_ = 0;
        shift_ = 64;
    }
    void Insert(const Entry& entry);
    const Entry* Find(const void* key) const {
        if (!size_) return nullptr;
        for (std::size_t i = Slot(key);; i = (i + 1) & (size_ - 1)) {
            const Entry& e = slots_[i];
            if (e.key == key) return &e;
            if (!e.key) return nullptr;
        }
    }
    std::span<const Entry> slots() const { return {slots_.get(), size_}; }

private:
    std::size_t Slot(const void* key) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    // Kept small: a lookup reads these and one slot, nothing else.
    std::unique_ptr<Entry[]> slots_;
    std::uint32_t size_ = 0;
    std::uint32_t count_ = 0;
    int shift_ = 64;
};

struct ClassInfo {
    // What every instance read and write looks at first, together at the start.
    std::uint64_t flatGeneration = 0;
    // Flattened members by the address of their interned key string (the flat tables keep those
    // strings alive), so a read or write needs no table lookup: every member for reads (values
    // held by registry references), the writable properties for writes.
    MemberKeyTable getByKey, setByKey;

    std::type_index type;
    // type.name(), compared by address before anything else: within one program each type has
    // one name string, so the usual cast costs a pointer comparison.
    const char* typeName;
    std::string cppName;
    std::string name;         // script name, module included ("Engine.GameObject")
    bool registered = false;  // false while only named as somebody's base
    bool isStatic = false;
    ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;
    int tableRef = LUA_NOREF;  // class table; also the metatable of its instances
    int getRef = LUA_NOREF;    // flattened members for instance reads (own and inherited)
    int setRef = LUA_NOREF;    // flattened property writers
    std::vector<std::unique_ptr<Property>> properties;
    std::vector<std::unique_ptr<Property>> staticProperties;
    std::unordered_map<std::string, FunctionData*> functions;  // by member name, for overloads

    explicit ClassInfo(std::type_index t) : type(t), typeName(t.name()) {}
    // Whether objects of this class are (or derive from) `target`; adjusts p along the way.
    void* CastTo(void* p, const std::type_info& target) const {
        return typeName == target.name() ? p : CastToBase(p, target);
    }
    void* CastToBase(void* p, const std::type_info& target) const;
    bool DerivesFrom(const ClassInfo* other) const;
};

// Opens the module table at a dotted path below the globals (creating tables), leaves it pushed.
void PushModule(lua_State* L, std::string_view dottedPath);

// Builds the class's table and metatables (called once when the ClassInfo is made).
void InitClassTables(lua_State* L, State& state, ClassInfo& info);
// Places the class table under its script name and adopts a module table already there.
void PlaceClassTable(lua_State* L, ClassInfo& info);
// Invalidates every class's flattened member cache (after any member or base change).
void BumpClassGeneration();

// The script-visible text of an object ("Engine.GameObject: name" etc.).
int PushObjectText(lua_State* L, Box* box);

}  // namespace lua
