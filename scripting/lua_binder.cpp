#include "scripting/lua_binder.h"

#include <array>
#include <chrono>
#include <set>
#include <sstream>

#include "engine/core/debug.h"
#include "scripting/builtin_bindings.h"

namespace hall {

namespace {

std::array<std::vector<LuaBinder::Registrar>, static_cast<std::size_t>(BindStep::Count)>& Steps() {
    static std::array<std::vector<LuaBinder::Registrar>, static_cast<std::size_t>(BindStep::Count)> steps;
    return steps;
}

std::string Dotted(const std::string& module, const std::string& name) {
    return module.empty() ? name : module + "." + name;
}

// The classes that exist in this build, in the authors' order of the alias script.
std::vector<AliasEntry> AliasEntries() {
    std::vector<AliasEntry> entries;
    for (const char* name :
         {"GameObject", "Transform", "Time", "Application", "RuntimePlatform", "Screen", "ScreenOrientation", "Input",
          "KeyCode", "Debug", "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "Rect", "Bounds", "Ray"})
        entries.push_back({"Engine", name, ""});
    entries.push_back({"HallFramework", "Util", ""});
    entries.push_back({"HallFramework", "ByteBuffer", "TALMOREX_ByteBuffer"});
    entries.push_back({"HallFramework", "ResourceManager", "TALMOREX_ResourceManager"});
    entries.push_back({"HallFramework", "GameManager", "TALMOREX_GameManager"});
    entries.push_back({"HallFramework", "SceneManager", "TALMOREX_SceneManager"});
    entries.push_back({"HallFramework", "SoundManager", "TALMOREX_SoundManager"});
    entries.push_back({"HallFramework", "ModuleInfo", "TALMOREX_ModuleInfo"});
    entries.push_back({"HallFramework", "AppConst", "TALMOREX_AppConst"});
    entries.push_back({"HallFramework", "ThreadDownloadFile", "TALMOREX_ThreadDownloadFile"});
    entries.push_back({"", "TouchTriggerUtility", ""});
    entries.push_back({"", "CollisionTriggerUtility", ""});
    entries.push_back({"", "NotificationToLua", "TALMOREX_NotificationToLua"});
    entries.push_back({"", "UIGridView", ""});
    entries.push_back({"", "PointerEventListener", ""});
    entries.push_back({"", "DragEx", ""});
    entries.push_back({"", "PageView", ""});
    entries.push_back({"", "ScrollViewMove", ""});
    entries.push_back({"", "CustomDropdown", ""});
    entries.push_back({"", "DownloadFile", ""});
    entries.push_back({"", "DownloadHandlerEx", ""});
    entries.push_back({"IO", "Launcher", "TALMOREX_Launcher"});
    entries.push_back({"IO", "EngineLogger", "TALMOREX_EngineLogger"});
    entries.push_back({"IO", "UiLoop", ""});
    entries.push_back({"IO", "LauncherArgs", "TALMOREX_LauncherArgs"});
    entries.push_back({"IO", "WebSocketDispatcher", "TALMOREX_WebSocketDispatcher"});
    entries.push_back({"IO", "WebSocketLauncher", "TALMOREX_WebSocketLauncher"});
    entries.push_back({"IO", "WebSocketDelegate", "TALMOREX_WebSocketDelegate"});
    entries.push_back({"", "AppInfo", ""});
    entries.push_back({"", "ScrollerController", ""});
    entries.push_back({"", "MultipleCellScrollerController", ""});
    entries.push_back({"", "WebRequestCertificate", ""});
    entries.push_back({"", "HttpTransfer", ""});
    entries.push_back({"", "HttpTransferForm", ""});
    entries.push_back({"", "DropdownUI", "TALMOREX_DropdownUI"});
    entries.push_back({"", "TweenChain", "TALMOREX_TweenChain"});
    entries.push_back({"", "SocketClient", "TALMOREX_SocketClient"});
    entries.push_back({"", "ActionManager", "TALMOREX_ActionManager"});
    entries.push_back({"", "AnimatorManager", "TALMOREX_AnimatorManager"});
    entries.push_back({"", "MessageCenter", "TALMOREX_MessageCenter"});
    entries.push_back({"", "MessageFunc", "TALMOREX_MessageFunc"});
    entries.push_back({"", "UIEvent", "TALMOREX_UIEvent"});
    entries.push_back({"QMR", "HostFunc", ""});
    entries.push_back({"QMR", "CallLuaFunc", ""});
    return entries;
}

}  // namespace

void LuaBinder::Add(BindStep step, Registrar registrar) {
    Steps()[static_cast<std::size_t>(step)].push_back(std::move(registrar));
}

void LuaBinder::ResetForTests() {
    for (auto& s : Steps()) s.clear();
}

void LuaBinder::Bind(lua::State& state) {
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < Steps().size(); ++i) {
        RegisterBuiltinBindings(static_cast<BindStep>(i), state);
        for (auto& registrar : Steps()[i]) registrar(state);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ostringstream line;
    line << "Register lua type cost time: " << seconds;
    engine::Debug::Log(line.str());
}

std::string BuildAliasScript(const std::vector<AliasEntry>& entries) {
    std::string out;
    std::set<std::string> modulesOpened;
    auto line = [&out](const std::string& text) {
        if (!out.empty()) out += "\r\n";
        out += "    " + text;
    };
    for (const AliasEntry& e : entries) {
        if (e.prefixedName.empty()) {
            std::string n = Dotted(e.module, e.name);
            line(n + " = " + n);
            continue;
        }
        if (!e.module.empty() && modulesOpened.insert(e.module).second) line(e.module + " = " + e.module + " or {}");
        line(Dotted(e.module, e.name) + " = " + Dotted(e.module, e.prefixedName));
        line(Dotted(e.module, e.prefixedName) + " = nil");
    }
    return out;
}

const std::string& LuaWrapCompatible::LuaWrapStr() {
    static const std::string text = BuildAliasScript(AliasEntries());
    return text;
}

}  // namespace hall
