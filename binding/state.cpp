/*
 * Owns one Lua state from creation to close and turns Lua errors into C++ exceptions. The
 * constructor fills the registry slots that later calls depend on, adds a searcher to `require`
 * and runs the value scripts; Close tears this down in a fixed order. Chunks run through DoString
 * and ProtectedCall, where TracebackHandler packs message and traceback into a marked table and
 * ThrowError unpacks it into a LuaException. DoFile and `require` both read through the script
 * source when one is set.
 */
#include "binding/state.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "binding/class_registry.h"
#include "binding/exception.h"
#include "binding/invoke.h"
#include "binding/registry_keys.h"
#include "binding/runtime_scripts.h"
#include "engine/core/debug.h"

namespace lua {

namespace {

// Message handler of every protected call: keeps the message and adds the traceback.
int TracebackHandler(lua_State* L) {
    // Makes the error printable first. A value with __tostring is replaced by its text, and a bare
    // table becomes "(error object is a table value)".
    if (!lua_isstring(L, 1)) {
        if (!luaL_callmeta(L, 1, "__tostring")) lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
        lua_replace(L, 1);
    }
    lua_settop(L, 1);
    // Has to happen in the handler, because the failing frames are gone once lua_pcall returns.
    // Level 1 leaves the handler itself out of the trace.
    luaL_traceback(L, L, nullptr, 1);
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, 1);
    lua_rawseti(L, -2, 1);
    lua_pushvalue(L, 2);
    lua_rawseti(L, -2, 2);
    // ThrowError looks for this field to tell the {message, traceback} pair from other error
    // values.
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "__hostError");
    return 1;
}

// Leaves the new table on the stack. With mode "v" an entry does not keep its value alive and
// disappears once the value is collected.
void NewWeakTable(lua_State* L, const char* mode) {
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, mode);
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
}

// A dot counts only after the last slash: "ui/main.lua" has an extension, "ui.v2/main" does not.
bool HasExtension(const std::string& path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

std::string NormalizeFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

void RequireRootedFolder(const std::string& folder) {
    std::filesystem::path p(folder);
    if (!p.is_absolute()) throw std::runtime_error("search path must be rooted: " + folder);
}

// Trailing slashes go first, so "/mods" and "/mods/" both give "/mods/?.lua" and removal finds
// what was added. The size test keeps a lone "/" from becoming empty.
std::string PathPattern(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder + "/?.lua";
}

}  // namespace

// Takes two kinds of error: the marked table from TracebackHandler, whose traceback replaces the
// one passed in, and any other value, such as the plain string of a compile error.
void ThrowError(lua_State* L, std::string traceback) {
    std::string message;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "__hostError");
        bool ours = lua_toboolean(L, -1);
        lua_pop(L, 1);
        if (ours) {
            lua_rawgeti(L, -1, 1);
            lua_rawgeti(L, -2, 2);
            size_t n = 0;
            const char* m = lua_tolstring(L, -2, &n);
            message.assign(m ? m : "", m ? n : 0);
            const char* t = lua_tostring(L, -1);
            traceback = t ? t : "";
            // Pops traceback, message and the table itself. Both texts are copied by now, as their
            // pointers are only good while Lua holds the strings.
            lua_pop(L, 3);
            throw LuaException(std::move(message), std::move(traceback));
        }
    }
    size_t n = 0;
    const char* m = lua_tolstring(L, -1, &n);
    message = m ? std::string(m, n) : std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    lua_pop(L, 1);
    throw LuaException(std::move(message), std::move(traceback));
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
    // The handler must sit below the function. With 5 values and 2 arguments the function is at 3;
    // the insert puts the handler there and moves the function to 4.
    int fn = lua_gettop(L) - nargs;
    PushSlot(L, slot::kTraceback);
    lua_insert(L, fn);
    int rc = lua_pcall(L, nargs, nresults, fn);
    if (rc != 0) {
        // lua_pcall has replaced function and arguments with one error value, so removing the
        // handler leaves that error on top for ThrowError.
        lua_remove(L, fn);
        ThrowError(L);
    }
    lua_remove(L, fn);
}

namespace {
// print as the language defines it (tostring of each argument, tab-separated), but onto the
// host's log bus, so script output reaches the log file, the console and stderr in order.
int LogPrint(lua_State* L) {
    const int n = lua_gettop(L);
    std::string line;
    // Looked up on each call, so a script that replaces the global `tostring` changes what print
    // shows.
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        std::size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (!s) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) line += '\t';
        line.append(s, len);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    engine::Debug::Log(line);
    return 0;
}

std::uint64_t NextStateId() {
    static std::uint64_t next = 1;
    return next++;
}
}  // namespace

State::State() : core_(std::make_shared<StateCore>()), id_(NextStateId()) {
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("cannot create a script state");
    core_->L = L;
    // Must come before the first StoreSlot, which compares against LUA_NOREF to decide whether an
    // old reference needs releasing.
    for (int& r : slotRefs_) r = LUA_NOREF;
    luaL_openlibs(L);
    lua_register(L, "print", &LogPrint);
    lua_pushlightuserdata(L, this);
    // StoreSlot finds its State through this entry, so it has to be set before any slot is stored.
    // The key is negative and luaL_ref hands out positive numbers, so the two cannot collide.
    lua_rawseti(L, LUA_REGISTRYINDEX, slot::kState);
    lua_pushcfunction(L, &TracebackHandler);
    StoreSlot(L, slot::kTraceback);
    NewWeakTable(L, "v");
    StoreSlot(L, slot::kObjectsByPtr);
    NewWeakTable(L, "v");
    objectCacheThread_ = lua_newthread(L);
    // The stack holds the cache, then the thread. A copy of the cache moves over to the thread,
    // and the two stores below pop the thread first and the cache second, so their order is fixed.
    lua_pushvalue(L, -2);
    lua_xmove(L, objectCacheThread_, 1);
    lua_replace(objectCacheThread_, LUA_GLOBALSINDEX);  // the thread's globals: the cache itself
    StoreSlot(L, slot::kObjectCacheThread);             // anchors the thread
    StoreSlot(L, slot::kObjectsById);
    InstallSearcher();
    // Comes last because it runs a chunk through ProtectedCall, which needs the traceback slot,
    // and then fills the value metatable slots.
    RunValueScripts(*this);
}

State::~State() { Close(); }

State* State::FromRegistry(lua_State* L) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, slot::kState);
    auto* s = static_cast<State*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    // True only for the main thread of an open state. During lua_close core_->L is already null,
    // so a finalizer that asks for its State cannot put the closing one back into the cache.
    if (s && s->core_->L == L) {
        lastMain_ = L;
        lastState_ = s;
    }
    return s;
}

void StoreSlot(lua_State* L, int slot) {
    State* s = State::From(L);
    if (s->slotRefs_[slot] != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, s->slotRefs_[slot]);
    // luaL_ref pops the value. Nil is stored as LUA_REFNIL, which PushSlot reads back as nil.
    s->slotRefs_[slot] = luaL_ref(L, LUA_REGISTRYINDEX);
}

// Calling it again does nothing, so the destructor may follow an explicit Close.
void State::Close() {
    if (!core_->L) return;
    lua_State* L = core_->L;
    // Runs while the state is still open, so the callback can release its handles normally.
    if (onClose) onClose();
    // A later state may be allocated at the same address, and From would then answer with this
    // one.
    if (lastMain_ == L) lastMain_ = nullptr;
    // Handles released while the state closes (host objects freed by finalizers) must not touch it.
    core_->L = nullptr;
    lua_close(L);
    objectCacheThread_ = nullptr;
    // Cleared only after lua_close, since finalizers running inside it may still reach class and
    // function data.
    extensions_.clear();
    classes_.clear();
    functions_.clear();
}

void State::Start(std::string_view aliasScript) {
    RunRuntimeScripts(*this);
    if (!aliasScript.empty()) DoString(aliasScript, "=alias");
    // Set last: if a script throws, the state does not count as started.
    started_ = true;
}

void State::DoString(std::string_view code, const std::string& chunkName) {
    lua_State* L = core_->L;
    if (!L) throw std::runtime_error("script state is closed");
    int top = lua_gettop(L);
    // Outside the try block because ThrowError pops the compile message, which already restores
    // the stack.
    if (luaL_loadbuffer(L, code.data(), code.size(), chunkName.c_str()) != 0) ThrowError(L);
    try {
        ProtectedCall(L, 0, 0);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    lua_settop(L, top);
}

void State::DoFile(const std::string& fileName) {
    lua_State* L = core_->L;
    if (!L) throw std::runtime_error("script state is closed");
    std::optional<std::string> bytes;
    bool isModulePath = false;
    // A script source replaces direct file access entirely. Without one the name is opened as
    // given, in binary so the bytes are unchanged.
    if (source_) {
        bytes = source_->ReadFile(fileName, isModulePath);
    } else {
        std::ifstream in(fileName, std::ios::binary);
        if (in) bytes = std::string(std::istreambuf_iterator<char>(in), {});
    }
    // An empty file is not a missing one: it holds an empty string and runs as an empty chunk.
    if (!bytes) {
        std::string where = source_ ? source_->FindFileError(fileName) : "\n\tno file '" + fileName + "'";
        throw LuaException("cannot open " + fileName + where, "");
    }
    // Lua takes a chunk name starting with "@" as a file name and shows it without the sign in
    // messages and tracebacks.
    DoString(*bytes, "@" + fileName);
}

// Leaves one value on the stack whichever way it returns. For "a.b" the first round reads "a" from
// the globals and the second reads "b" from that. Needs an open state, which GetFunction and
// GetTable test first.
void State::PushPath(std::string_view dotted) const {
    lua_State* L = core_->L;
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    std::size_t start = 0;
    while (true) {
        std::size_t dot = dotted.find('.', start);
        std::string_view part = dotted.substr(start, dot == std::string_view::npos ? dotted.npos : dot - start);
        if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
            lua_pop(L, 1);
            lua_pushnil(L);
            return;
        }
        lua_pushlstring(L, part.data(), part.size());
        lua_gettable(L, -2);
        // Drops the parent, so only the value just read remains for the next round.
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

// A closed state gives an empty handle without a log line. A value of another type is treated as
// missing.
Function State::GetFunction(std::string_view dotted, bool logMissing) const {
    lua_State* L = core_->L;
    if (!L) return {};
    PushPath(dotted);
    Function f;
    if (lua_isfunction(L, -1))
        f = Function(L, -1);
    else if (logMissing)
        engine::Debug::LogWarning("Lua function " + std::string(dotted) + " not exists");
    lua_pop(L, 1);
    return f;
}

Table State::GetTable(std::string_view dotted) const {
    lua_State* L = core_->L;
    if (!L) return {};
    PushPath(dotted);
    Table t;
    if (lua_istable(L, -1))
        t = Table(L, -1);
    else
        engine::Debug::LogWarning("Lua table " + std::string(dotted) + " not exists");
    lua_pop(L, 1);
    return t;
}

void State::Collect() {
    if (core_->L) lua_gc(core_->L, LUA_GCCOLLECT, 0);
}

void State::InstallSearcher() {
    lua_State* L = core_->L;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    int n = static_cast<int>(lua_objlen(L, -1));
    // Runs downwards so no entry is overwritten before it has moved: with 4 loaders, 4 goes to 5,
    // 3 to 4 and 2 to 3.
    for (int i = n; i >= 2; --i) {  // make room at slot 2, right after the preload searcher
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &State::Searcher, 1);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

// Returning 0 lets `require` go on to the next searcher; returning 1 hands it a loaded chunk, or a
// compile message that it adds to its own error text.
int State::Searcher(lua_State* L) {
    auto* self = static_cast<State*>(lua_touserdata(L, lua_upvalueindex(1)));
    size_t len = 0;
    // May leave through a Lua error, so it runs before any C++ object that needs a destructor
    // exists.
    const char* raw = luaL_checklstring(L, 1, &len);
    int results = 0;
    int rc = Guarded(L, "require", [&]() -> int {
        if (!self->source_) return 0;
        std::string written(raw, len);
        std::string path = written;
        // Lower case is tried first: "UI.Main" is read as "ui/main.lua", then as "UI/Main.lua" if
        // that fails.
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
        std::replace(path.begin(), path.end(), '.', '/');
        if (!HasExtension(path)) path += ".lua";
        bool isModulePath = false;
        auto bytes = self->source_->ReadFile(path, isModulePath);
        if (!bytes) {
            // Folders on case-sensitive file systems keep the file's own case ("Main.lua").
            std::string asWritten = written;
            std::replace(asWritten.begin(), asWritten.end(), '.', '/');
            if (!HasExtension(asWritten)) asWritten += ".lua";
            if (asWritten != path) bytes = self->source_->ReadFile(asWritten, isModulePath);
        }
        if (!bytes) return 0;
        std::string chunkName = "@" + written;
        luaL_loadbuffer(L, bytes->data(), bytes->size(), chunkName.c_str());  // chunk or its message
        results = 1;
        if (self->onModuleRead) {
            std::string dotted = written;
            // "ui/main" and "ui.main" are reported under the same name.
            std::replace(dotted.begin(), dotted.end(), '/', '.');
            self->onModuleRead(dotted, isModulePath);
        }
        return 1;
    });
    (void)results;
    return rc;
}

void State::AddSearchPath(std::string folder, bool front) {
    folder = NormalizeFolder(std::move(folder));
    RequireRootedFolder(folder);
    if (!std::filesystem::is_directory(folder)) throw std::runtime_error("search path does not exist: " + folder);
    // A repeated folder stops here, so package.path does not get a second entry for it.
    if (!source_ || !source_->AddSearchPath(folder, front)) return;
    lua_State* L = core_->L;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    std::string path = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    path += ";" + PathPattern(folder);
    lua_pushlstring(L, path.data(), path.size());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
}

// Does not ask for the folder to exist, so one deleted from disk can still be removed.
void State::RemoveSearchPath(std::string folder) {
    folder = NormalizeFolder(std::move(folder));
    RequireRootedFolder(folder);
    if (source_) source_->RemoveSearchPath(folder);
    lua_State* L = core_->L;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    std::string path = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    std::string entry = ";" + PathPattern(folder);
    for (auto pos = path.find(entry); pos != std::string::npos; pos = path.find(entry)) path.erase(pos, entry.size());
    lua_pushlstring(L, path.data(), path.size());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
}

ClassInfo* State::FindClass(std::type_index type) const {
    auto it = classes_.find(type);
    return it == classes_.end() ? nullptr : it->second.get();
}

// `cppName` is used only when the class is first made. ClassInfo sits behind a unique_ptr and map
// references survive rehashing, so the result stays valid until Close even if more classes are
// added.
ClassInfo& State::EnsureClass(std::type_index type, const char* cppName) {
    auto& slotRef = classes_[type];
    if (!slotRef) {
        slotRef = std::make_unique<ClassInfo>(type);
        slotRef->cppName = cppName;
        InitClassTables(core_->L, *this, *slotRef);
    }
    return *slotRef;
}

// The returned pointer stays valid as the vector grows, because only the unique_ptrs move. The
// state keeps ownership until Close.
FunctionData* State::NewFunction(std::string name) {
    functions_.push_back(std::make_unique<FunctionData>());
    functions_.back()->name = std::move(name);
    return functions_.back().get();
}

}  // namespace lua
