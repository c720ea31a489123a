#pragma once
// Points where the boot host and Util reach subsystems that live in other libraries (platform
// bridge, archive loader, script host, message centre, notification hubs, asset registry,
// protected files). Each owner fills its entry when it is linked in; an empty entry means that
// subsystem is not part of this build.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace HallFramework {

struct HostSeams {
    // Client.Init of the platform bridge; throws when the bridge component is missing.
    static std::function<void()> clientInit;
    // AndroidSDKManager.instance.Copy2Clipboard; throws when the bridge component is missing.
    static std::function<void(const std::string&)> copyToClipboard;
    // TALMOREX_GameManager.Start: prepares the archives and starts the scripts.
    static std::function<void()> gameManagerStart;
    // One-time set-up of the HTTP and WebSocket package when Main is created.
    static std::function<void()> httpPackageSetup;
    // TALMOREX_MessageCenter.DealMessage, run first in Main's per-frame step.
    static std::function<void()> dealMessage;
    // LuaManager.isStartOk and the raise of TALMOREX_NotificationToLua.OnMenuBack (when assigned).
    static std::function<bool()> scriptsStarted;
    static std::function<void()> raiseMenuBack;
    // TALMOREX_NotificationToLua.OnPause / OnResume (when assigned).
    static std::function<void()> raisePause;
    static std::function<void()> raiseResume;
    // LuaManager: CallFunction(name, args) answers the results; LuaGC runs a full collection.
    // Both empty while no script host exists.
    static std::function<std::vector<std::any>(const std::string& name, const std::vector<std::any>& args)>
        callScriptFunction;
    static std::function<void()> scriptGC;
    // The engine's sweep of assets no longer referenced.
    static std::function<void()> unloadUnusedAssets;
    // Protected text files: read (text) and write.
    static std::function<std::string(const std::string& path)> loadXXTeaFile;
    static std::function<void(const std::string& path, const std::string& content)> saveXXTeaFile;

    static void ResetForTests();
};

}  // namespace HallFramework
