#include "scripting/lua_manager.h"

#include <filesystem>

#include "binding/frame_waits.h"
#include "binding/looper.h"
#include "binding/lua.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "framework/app_const.h"
#include "framework/main_host.h"
#include "framework/util.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_loader.h"
#include "scripting/native_modules.h"

namespace HallFramework {

namespace {

constexpr const char* kEntryChunk = "local Main = require('Main') Main.GameInit() Main.GameStart()";
// Our runtime's own scripts are compiled in; this folder only adds script overrides when present.
constexpr const char* kRuntimeScriptFolder = "/Binding/Lua";

bool IsFolder(const std::string& p) { return std::filesystem::is_directory(p); }

hall::TALMOREX_LuaLoader& Loader() { return hall::TALMOREX_LuaLoader::inst(); }

}  // namespace

std::any ToAny(const lua::Value& v) {
    const auto& s = v.storage();
    if (std::holds_alternative<bool>(s)) return std::get<bool>(s);
    if (std::holds_alternative<double>(s)) return std::get<double>(s);
    if (std::holds_alternative<std::string>(s)) return std::get<std::string>(s);
    if (std::holds_alternative<lua::Table>(s)) return std::get<lua::Table>(s);
    if (std::holds_alternative<lua::Function>(s)) return std::get<lua::Function>(s);
    if (std::holds_alternative<lua::Handle>(s)) return std::get<lua::Handle>(s);
    return {};
}

LuaManager::~LuaManager() {
    if (inst == this) {
        inst = nullptr;
    }
}

void LuaManager::Awake() { BuildState(); }

void LuaManager::BuildState() {
    inst = this;
    lua = std::make_unique<lua::State>();
    OpenNativeModules(lua->L());
    hall::LuaBinder::Bind(*lua);
    if (extensionBinder) extensionBinder(*lua);

    lua->SetScriptSource(&Loader());
    lua->onModuleRead = [this](const std::string& module, bool isModulePath) {
        CallFunction(isModulePath ? "_G._vModuleLualoadedFinish" : "_G._vLualoadedFinish", {std::any(module)});
    };
}

void LuaManager::InitStart() {
    Main* main = Main::Inst.get();
    if (!main) throw std::logic_error("InitStart before Main exists");
    InitStart(*main);
}

void LuaManager::InitStart(engine::Behaviour& mainHost) {
    if (!lua) throw std::runtime_error("InitStart: the script state is closed");
    lua::RegisterFrameWaits(*lua, mainHost);
    if (!Loader().beZip) {
        lua->AddSearchPath(TALMOREX_AppConst::ClientLuaRoot);
        std::string runtimeFolder = TALMOREX_AppConst::FrameworkRoot + kRuntimeScriptFolder;
        if (IsFolder(runtimeFolder)) lua->AddSearchPath(runtimeFolder);
    }
    lua->Start(hall::LuaWrapCompatible::LuaWrapStr());
    lua->DoString(kEntryChunk);
    auto* looper = mainHost.gameObject()->AddComponent<lua::LuaLooper>();
    looper->SetState(*lua);
    loop = engine::Ref<lua::LuaLooper>(looper);
    isStartOk = true;
}

void LuaManager::AddGameLuaPath(const std::string& moduleName) {
    if (Loader().beZip || !lua) return;
    std::string folder = engine::Application::dataPath() + "/_GameModule/" + moduleName + "/Script";
    if (!IsFolder(folder)) return;
    for (const auto& p : gameLuaPaths) {
        if (p == folder) {
            engine::Debug::LogError("AddGameLuaPath Repeat " + folder);
            return;
        }
    }
    gameLuaPaths.push_back(folder);
    lua->AddSearchPath(folder);
}

void LuaManager::InitGameLuaPath() {
    if (Loader().beZip || !lua) return;
    if (lastGameLuaPath) {
        lua->RemoveSearchPath(*lastGameLuaPath);
        lastGameLuaPath.reset();
    }
    if (IsFolder(TALMOREX_AppConst::GamePath)) {
        lastGameLuaPath = TALMOREX_AppConst::GamePath + "/Script";
        lua->AddSearchPath(*lastGameLuaPath);
    }
}

void LuaManager::ClearGameLuaPath() {
    if (Loader().beZip || !lua) return;
    for (const auto& p : gameLuaPaths) lua->RemoveSearchPath(p);
    gameLuaPaths.clear();
}

void LuaManager::DoFile(const std::string& filename) {
    if (!lua) throw std::runtime_error("DoFile: the script state is closed");
    lua->DoFile(filename);
}

lua::Function LuaManager::GetFunction(const std::string& func) {
    if (!inst || !inst->lua || !inst->lua->IsOpen()) return {};
    return inst->lua->GetFunction(func);
}

lua::Table LuaManager::GetTable(const std::string& tableName) {
    if (!lua || !lua->IsOpen()) return {};
    return lua->GetTable(tableName);
}

std::optional<std::vector<std::any>> LuaManager::CallFunction(const std::string& funcName,
                                                              const std::vector<std::any>& args) {
    if (!lua || !lua->IsOpen()) return std::nullopt;
    lua::Function f = lua->GetFunction(funcName);
    if (!f.IsAlive()) return std::nullopt;
    lua_State* L = lua->L();
    int top = lua_gettop(L);
    f.Push(L);
    for (const auto& a : args) lua::PushAny(L, a);
    try {
        lua::ProtectedCall(L, static_cast<int>(args.size()), LUA_MULTRET);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
    std::vector<std::any> out;
    for (int i = top + 1; i <= lua_gettop(L); ++i) out.push_back(ToAny(lua::Value::FromStack(L, i)));
    lua_settop(L, top);
    return out;
}

void LuaManager::LuaGC() {
    if (lua) lua->Collect();
}

void LuaManager::Close() {
    if (auto* l = loop.get()) engine::Object::Destroy(l);
    loop.reset();
    if (lua) lua->Close();
    lua.reset();
}

void LuaManager::ResetForTests() {
    inst = nullptr;
    isStartOk = false;
    extensionBinder = {};
}

}  // namespace HallFramework
