#pragma once
// One script state: creation and closing, running chunks, lookups by dotted name, the module
// searcher and its search paths.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "binding/handles.h"
#include "binding/lua_api.h"
#include "binding/registry_keys.h"
#include "binding/script_source.h"

namespace lua {

struct ClassInfo;
struct FunctionData;

class State {
public:
    // Opens the language's standard libraries; the runtime's own scripts run at Start.
    State();
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The state that owns L (also for coroutine threads of it); null when none. The last main
    // thread asked about is answered without a registry read.
    static State* From(lua_State* L) { return L == lastMain_ ? lastState_ : FromRegistry(L); }
    int slotRef(int slot) const { return slotRefs_[slot]; }
    // A thread of this state whose globals table is the engine-object cache (instance id ->
    // userdata): one read of it is a single call, and the value then moves to the caller's stack.
    lua_State* objectCacheThread() const { return objectCacheThread_; }

    lua_State* L() const { return core_->L; }
    // Unique per state made in this process (never reused, unlike addresses).
    std::uint64_t id() const { return id_; }
    bool IsOpen() const { return core_->L != nullptr; }
    const std::shared_ptr<StateCore>& Core() const { return core_; }
    void Close();

    // Runs the runtime's own scripts (value types, frame-waiting globals, per-frame events), then
    // `aliasScript`, then the start script read through the script source when there is one.
    void Start(std::string_view aliasScript = {});
    bool started() const { return started_; }

    // Runs a chunk; a compile or run error throws LuaException.
    void DoString(std::string_view code, const std::string& chunkName = "chunk");
    // Runs a file found through the script source; a missing one throws with the places searched.
    void DoFile(const std::string& fileName);

    // Global lookups by dotted name ("a.b.c"); empty handles (and a log line) when missing.
    Function GetFunction(std::string_view dottedName, bool logMissing = true) const;
    Table GetTable(std::string_view dottedName) const;
    // Pushes the value at a dotted name (nil when any part is missing).
    void PushPath(std::string_view dottedName) const;

    void Collect();

    // Scripts come from here (the loader of the host); the module searcher and DoFile use it.
    void SetScriptSource(ScriptSource* source) { source_ = source; }
    ScriptSource* scriptSource() const { return source_; }
    // Told after a module's code has been read (before it runs): the dotted module name and
    // whether it came from a game module.
    std::function<void(const std::string& moduleName, bool isModulePath)> onModuleRead;

    // Search folders: rooted existing folders only (else std::runtime_error); keeps package.path
    // in step.
    void AddSearchPath(std::string folder, bool front = false);
    void RemoveSearchPath(std::string folder);

    // Class registry (see class_registry.h).
    ClassInfo* FindClass(std::type_index type) const;
    ClassInfo& EnsureClass(std::type_index type, const char* cppName);
    std::size_t classCount() const { return classes_.size(); }
    // Bound function data lives as long as the state.
    FunctionData* NewFunction(std::string name);
    // One object of type T per state (made on first use), for runtime parts kept per state.
    template <class T>
    T& Extension() {
        auto& slot = extensions_[typeid(T)];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Told right before the state closes (the looper and delegates let go of it).
    std::function<void()> onClose;

private:
    void InstallSearcher();
    static int Searcher(lua_State* L);

    std::shared_ptr<StateCore> core_;
    std::uint64_t id_;
    ScriptSource* source_ = nullptr;
    bool started_ = false;
    std::unordered_map<std::type_index, std::unique_ptr<ClassInfo>> classes_;
    std::vector<std::unique_ptr<FunctionData>> functions_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> extensions_;
    int slotRefs_[slot::kCount];
    lua_State* objectCacheThread_ = nullptr;
    static State* FromRegistry(lua_State* L);
    // Coroutine threads always take the registry path, since a collected thread's address may
    // come back in another state.
    static inline lua_State* lastMain_ = nullptr;
    static inline State* lastState_ = nullptr;
    friend void StoreSlot(lua_State* L, int slot);
};

inline void PushSlot(lua_State* L, int slot) { lua_rawgeti(L, LUA_REGISTRYINDEX, State::From(L)->slotRef(slot)); }

// Throws LuaException from the error on top of L (popping it); `traceback` may be empty.
[[noreturn]] void ThrowError(lua_State* L, std::string traceback = {});
// Runs the function below `nargs` arguments in protected mode with the traceback handler.
// Throws LuaException on error; leaves `nresults` results (LUA_MULTRET: all) on the stack.
void ProtectedCall(lua_State* L, int nargs, int nresults);
// The fast form for callers that pushed the traceback handler (PushSlot(L, slot::kTraceback)) at
// `handlerIndex` below the function: no stack shuffling. Throws LuaException on error.
inline void CallWithHandler(lua_State* L, int handlerIndex, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, handlerIndex) != 0) ThrowError(L);
}

}  // namespace lua
