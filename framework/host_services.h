#pragma once
// What the framework needs of the libraries above it (platform bridge, archive loader, script
// host), handed in once at start-up by the executable, or by a test. Every entry must be there:
// a missing one is a start-up error, never a silent skip in the middle of a run.
#include <any>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace HallFramework {

struct PlatformServices {
    // Client.Init of the platform bridge.
    std::function<void()> clientInit;
    // The bridge's clipboard copy; throws when no bridge is in the scene.
    std::function<void(const std::string&)> copyToClipboard;
};

struct LoaderServices {
    // TALMOREX_GameManager.Start: prepares the archives and starts the scripts.
    std::function<void()> gameManagerStart;
    // TALMOREX_MessageCenter.DealMessage, run first in Main's per-frame step.
    std::function<void()> dealMessage;
    // The engine's sweep of assets no longer referenced.
    std::function<void()> unloadUnusedAssets;
};

struct ScriptServices {
    // Whether the scripts have started (false while no script host exists).
    std::function<bool()> scriptsStarted;
    // All results of the named function (none when there is no such function); nullopt while no
    // script host exists.
    std::function<std::optional<std::vector<std::any>>(const std::string& name, const std::vector<std::any>& args)>
        callFunction;
    // A full collection of the script state; throws while no script host exists.
    std::function<void()> collectGarbage;
    // TALMOREX_NotificationToLua.OnPause / OnResume / OnMenuBack (each only when a script listens).
    std::function<void()> raisePause;
    std::function<void()> raiseResume;
    std::function<void()> raiseMenuBack;
};

struct HostServices {
    PlatformServices platform;
    LoaderServices loader;
    ScriptServices scripts;

    // The names of the entries left empty, "platform.clientInit" and so on.
    std::vector<std::string> Missing() const;
};

// Installs the services for the run. Throws std::invalid_argument naming every missing entry, and
// then installs nothing.
void InstallHostServices(HostServices services);
// The installed services; throws std::logic_error before InstallHostServices.
const HostServices& Services();
void UninstallHostServicesForTests();

}  // namespace HallFramework
