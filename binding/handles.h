#pragma once
// RAII handles on script values held by host code (registry references).
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "binding/lua_api.h"

namespace lua {

// Shared by the state and every handle, so a handle can tell that its state has been closed.
struct StateCore {
    lua_State* L = nullptr;  // null once the state is closed
    int tracebackRef = LUA_NOREF;
};

class Value;

// A reference to any script value; the base of Function and Table.
class Handle {
public:
    Handle() = default;
    // Takes a reference to the value at `index` of L's stack (nil gives an empty handle).
    Handle(lua_State* L, int index);
    Handle(const Handle& other);
    Handle(Handle&& other) noexcept;
    Handle& operator=(const Handle& other);
    Handle& operator=(Handle&& other) noexcept;
    ~Handle() { Dispose(); }

    // Not disposed and its state still open.
    bool IsAlive() const { return ref_ != LUA_NOREF && ref_ != LUA_REFNIL && core_ && core_->L; }
    explicit operator bool() const { return IsAlive(); }
    void Dispose();
    // Pushes the value (nil when not alive) onto L, which must belong to the same state.
    void Push(lua_State* L) const;
    lua_State* MainState() const { return core_ ? core_->L : nullptr; }
    const std::shared_ptr<StateCore>& Core() const { return core_; }
    // Same script value (raw equality).
    bool SameValue(const Handle& other) const;
    int RefId() const { return ref_; }

protected:
    std::shared_ptr<StateCore> core_;
    int ref_ = LUA_NOREF;
};

class Function : public Handle {
public:
    using Handle::Handle;
    // Calls in protected mode and returns every result; a script error throws LuaException.
    template <class... A>
    std::vector<Value> Call(const A&... args) const;
    // Calls and converts the first result to R (void: no result); no heap allocation on success.
    template <class R = void, class... A>
    R Invoke(const A&... args) const;
};

class Table : public Handle {
public:
    using Handle::Handle;
    template <class T>
    T Get(const char* key) const;
    template <class T>
    void Set(const char* key, const T& value) const;
    // The function stored under a dotted path below this table (empty handle when none).
    Function GetFunction(const char* key) const;
};

// One script value as host code holds it.
class Value {
public:
    using Storage = std::variant<std::monostate, bool, double, std::string, Function, Table, Handle>;
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<double>(i)) {}
    Value(long long i) : v_(static_cast<double>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Function f) : v_(std::move(f)) {}
    Value(Table t) : v_(std::move(t)) {}
    Value(Handle h) : v_(std::move(h)) {}

    static Value FromStack(lua_State* L, int index);
    void Push(lua_State* L) const;

    bool IsNil() const { return std::holds_alternative<std::monostate>(v_); }
    bool IsNumber() const { return std::holds_alternative<double>(v_); }
    bool IsString() const { return std::holds_alternative<std::string>(v_); }
    bool IsBool() const { return std::holds_alternative<bool>(v_); }
    double AsNumber() const { return std::get<double>(v_); }
    const std::string& AsString() const { return std::get<std::string>(v_); }
    bool AsBool() const { return std::get<bool>(v_); }
    const Table& AsTable() const { return std::get<Table>(v_); }
    const Function& AsFunction() const { return std::get<Function>(v_); }
    const Handle& AsHandle() const { return std::get<Handle>(v_); }
    const Storage& storage() const { return v_; }

private:
    Storage v_;
};

}  // namespace lua
