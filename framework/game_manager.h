#pragma once
// The archive loader: decides from the build-time marker whether the packaged files must be
// released into the data folder, loads the hall's archives in batches, then starts the scripts;
// later loads and unloads game modules for the scripts.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "framework/app_const.h"
#include "framework/formats/build_marker.h"
#include "framework/formats/manifest.h"

namespace HallFramework {

class TALMOREX_GameManager {
public:
    using Callback = std::function<void()>;
    using StatusCallback = std::function<void(const std::string& status)>;  // "ok" or "nofile"

    static TALMOREX_GameManager& Inst();
    // Chooses the start-up road; called once when the host first runs. A second call is refused
    // with a ScriptError.
    static void Start();
    // Runs a routine on the host (Main).
    static engine::RoutineHandle StartRoutine(engine::Routine routine);

    // Manifests and the build-time marker.
    static ManifestMap LoadFilesMap(const std::string& content, bool forNewVersion,
                                    const std::string& source = "manifest");
    static bool IsAssetBundleEncrypted(const std::string& content);
    void CheckBuildTime();
    void WriteResourceBuildTime();

    // Start-up road, release and hall loading.
    void CheckReleaseResource();
    engine::Routine OnReleaseResource();
    engine::Routine OnExtractResource();
    void OnExtractResourceFinish();
    void StopLoadRoutine();
    // pathName empty: the hall's set from the data folder; else the game set from that sub-folder.
    // failures, when given, collects the names (as written) that did not load.
    static engine::Routine LoadMultipleBundles(std::string pathName, std::vector<std::string> bundleNames,
                                               bool isEncrypted, int loadPerFrame,
                                               std::shared_ptr<std::vector<std::string>> failures = nullptr);
    void ReloadHallAssetBundles(Callback completeCallback);
    static void LoadHallAssetBundle(std::vector<std::string> abNames, Callback callback);
    static void UnloadHallAssetBundle(const std::vector<std::string>& abNames);

    // Game modules.
    static void LoadGameModule(std::string gameName, std::string pathName, StatusCallback callback);
    static void LoadModule(std::vector<TALMOREX_ModuleInfo> moduleList, int loadPerFrame, StatusCallback callback);
    static void UnloadGameAssetBundles();
    static void UnloadAssetBundlesByName(const std::vector<std::string>& abNames, bool isGameModule);

    // What the loader asks of the hosts around it; each is filled by its owner.
    static std::function<engine::RoutineHandle(engine::Routine)> routineHost;  // Main.Inst
    static std::function<void()> startScripts;                                 // LuaManager.InitStart
    static std::function<void()> initGameLuaPath;                              // LuaManager.InitGameLuaPath
    static std::function<void(const std::string& module)> addGameLuaPath;      // LuaManager.AddGameLuaPath
    static std::function<void()> clearGameLuaPath;                             // LuaManager.ClearGameLuaPath

    static StatusCallback _startCallback;
    std::string _buildTimePath;
    bool _needReleaseFile = false;
    std::string _filesContent;
    ManifestMap _filesMap;

    // A release failed in this run (a file failed its check, its copy or its load): the marker
    // stays unwritten so the next start tries again.
    bool releaseFailed() const { return releaseFailed_; }

    static void ResetForTests();

private:
    TALMOREX_GameManager();
    engine::Routine DoReloadHallAssetBundles(Callback completeCallback);
    static engine::Routine HallExtractBundle(std::vector<std::string> abNames, Callback callback);
    static engine::Routine LoadGameModuleRoutine(std::string gameName, std::string pathName, StatusCallback callback);
    static engine::Routine LoadModuleRoutine(std::vector<TALMOREX_ModuleInfo> moduleList, int loadPerFrame,
                                             StatusCallback callback);

    BuildTimeMarker Marker() const;

    bool releaseFailed_ = false;
    bool started_ = false;
    std::vector<std::string> releasedFiles_;  // what this start's release switched
    std::string packageId_;                   // the content of the package the marker is checked against
};

}  // namespace HallFramework
