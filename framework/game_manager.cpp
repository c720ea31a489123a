#include "framework/game_manager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <tuple>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_names.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "framework/app_info.h"
#include "framework/archive_release.h"
#include "framework/encryption_file.h"
#include "framework/formats/build_marker.h"
#include "framework/formats/file_io.h"
#include "framework/formats/protected_header.h"
#include "framework/host_options.h"
#include "framework/resource_manager.h"
#include "framework/util.h"

namespace HallFramework {
namespace fs = std::filesystem;
using RM = TALMOREX_ResourceManager;

std::function<engine::RoutineHandle(engine::Routine)> TALMOREX_GameManager::routineHost;
std::function<void()> TALMOREX_GameManager::startScripts;
std::function<void()> TALMOREX_GameManager::initGameLuaPath;
std::function<void(const std::string&)> TALMOREX_GameManager::addGameLuaPath;
std::function<void()> TALMOREX_GameManager::clearGameLuaPath;
TALMOREX_GameManager::StatusCallback TALMOREX_GameManager::_startCallback;

namespace {

std::unique_ptr<TALMOREX_GameManager>& Instance() {
    static std::unique_ptr<TALMOREX_GameManager> instance;
    return instance;
}

std::string RemoveAll(std::string s, const std::string& part) {
    if (part.empty()) return s;
    for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at)) s.erase(at, part.size());
    return s;
}

std::string HallManifestPath() { return Util::dataPath() + TALMOREX_AppConst::AssetsConfig + ".ini"; }

// A module's folder name from the scripts must stay one folder below the data folder.
bool IsSafeFolderName(const std::string& name) {
    return IsSafeManifestKey(name) && name.find('/') == std::string::npos;
}

// An archive file: stripped of its name-keyed header when it carries one, as is otherwise.
std::optional<Bytes> ReadArchiveMaybeProtected(const std::string& path) {
    Bytes data = ReadFileBytes(path);
    if (HasArchiveHeader(data, fs::path(path).filename().string(), TALMOREX_EncryptionFile::Key())) {
        return TALMOREX_EncryptionFile::LoadEncryption(path);
    }
    return data;
}

// Starts the load of one archive file; null (with an error line) when it cannot start.
std::shared_ptr<engine::AssetBundleCreateRequest> StartArchiveLoad(const std::string& path, bool isEncrypted) {
    if (!isEncrypted) return engine::AssetBundle::LoadFromFileAsync(path);
    try {
        auto bytes = TALMOREX_EncryptionFile::LoadEncryption(path);
        if (!bytes) return nullptr;
        return engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes), fs::path(path).filename().string());
    } catch (const std::exception& e) {
        Util::LogError(std::string("Load archive failed: ") + e.what());
        return nullptr;
    }
}

void Report(const TALMOREX_GameManager::StatusCallback& callback, const std::string& status) {
    if (callback) callback(status);
}

}  // namespace

TALMOREX_GameManager::TALMOREX_GameManager() {
    _buildTimePath = Util::dataPath() + std::string(kBuildMarkerFileName);
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Screen::set_fullScreen(true);
    engine::Application::set_targetFrameRate(TALMOREX_AppConst::GameFrameRate);
    CheckBuildTime();
}

TALMOREX_GameManager& TALMOREX_GameManager::Inst() {
    auto& instance = Instance();
    if (!instance) instance.reset(new TALMOREX_GameManager());
    return *instance;
}

void TALMOREX_GameManager::ResetForTests() {
    Instance().reset();
    routineHost = nullptr;
    startScripts = nullptr;
    initGameLuaPath = nullptr;
    addGameLuaPath = nullptr;
    clearGameLuaPath = nullptr;
    _startCallback = nullptr;
}

void TALMOREX_GameManager::Start() {
    TALMOREX_GameManager& gm = Inst();
    // A second start would release and load the hall over the running one.
    if (gm.started_) throw engine::ScriptError("GameManager.Start: the loader has already started");
    gm.started_ = true;
    gm.CheckReleaseResource();
}

engine::RoutineHandle TALMOREX_GameManager::StartRoutine(engine::Routine routine) {
    if (!routineHost) throw std::logic_error("the archive loader has no routine host");
    return routineHost(std::move(routine));
}

ManifestMap TALMOREX_GameManager::LoadFilesMap(const std::string& content, bool forNewVersion,
                                               const std::string& source) {
    ManifestParse parsed = ParseManifest(content, forNewVersion, HostOptions::manifestLimits);
    if (!parsed.refused.empty()) Util::LogError(DescribeManifestRefusal(source, parsed.refused));
    for (const auto& problem : parsed.problems) Util::LogWarning(DescribeManifestProblem(source, problem));
    return std::move(parsed.entries);
}

bool TALMOREX_GameManager::IsAssetBundleEncrypted(const std::string& content) { return IsManifestProtected(content); }

BuildTimeMarker TALMOREX_GameManager::Marker() const {
    return BuildTimeMarker(_buildTimePath, ResBuildTime::BuildTime, packageId_);
}

void TALMOREX_GameManager::CheckBuildTime() {
    packageId_ = PackageContentId(engine::Application::streamingAssetsPath(), AppInfo::InPackGameName);
    _needReleaseFile = Marker().CheckNeedsRelease();
}

void TALMOREX_GameManager::WriteResourceBuildTime() {
    if (releaseFailed_) {
        Util::LogError("Release incomplete, build marker not written: the next start releases again");
        return;
    }
    try {
        Marker().WriteIfMissing();
    } catch (const std::exception& e) {
        Util::LogError(std::string("Build marker not written: ") + e.what());
    }
}

void TALMOREX_GameManager::CheckReleaseResource() {
    if (TALMOREX_AppConst::UseResourcesLoad) {
        if (startScripts) startScripts();
    } else if (_needReleaseFile || TALMOREX_AppConst::DebugMode || HostOptions::releaseAgain) {
        StartRoutine(OnReleaseResource());
    } else {
        StartRoutine(OnExtractResource());
    }
}

engine::Routine TALMOREX_GameManager::OnReleaseResource() {
    {
        ArchiveRelease release(engine::Application::streamingAssetsPath(), Util::dataPath(), AppInfo::InPackGameName,
                               HostOptions::manifestLimits);
        // A time budget per frame: the copy never holds a frame up, and keys passed over cost none.
        while (release.Step(HostOptions::releaseFrameBudget)) co_await engine::EndOfFrame{};
        releaseFailed_ = release.Failed();
        releasedFiles_ = release.ReleasedFiles();
    }
    co_await OnExtractResource();
}

engine::Routine TALMOREX_GameManager::OnExtractResource() {
    const std::string manifest = HallManifestPath();
    if (Util::HasFile(manifest)) {
        try {
            _filesContent = ReadFileText(manifest);
        } catch (const FileError& e) {
            Util::LogError(std::string("Hall manifest unreadable: ") + e.what());
            _filesContent.clear();
        }
        const bool isEncrypted = IsAssetBundleEncrypted(_filesContent);
        _filesMap = LoadFilesMap(_filesContent, true, manifest);
        auto failures = std::make_shared<std::vector<std::string>>();
        co_await LoadMultipleBundles("", _filesMap.Keys(), isEncrypted, 5, failures);
        // An archive this start released that does not load is a bad release: no marker, so the
        // next start releases again.
        for (const auto& name : *failures) {
            if (std::find(releasedFiles_.begin(), releasedFiles_.end(), name) != releasedFiles_.end()) {
                releaseFailed_ = true;
            }
        }
    } else {
        Util::LogWarning("Hall manifest missing: " + manifest);
    }
    OnExtractResourceFinish();
    StopLoadRoutine();
    co_await engine::EndOfFrame{};
}

void TALMOREX_GameManager::OnExtractResourceFinish() {
    WriteResourceBuildTime();
    if (startScripts) startScripts();
}

void TALMOREX_GameManager::StopLoadRoutine() {
    _filesMap = ManifestMap();
    _filesContent.clear();
}

engine::Routine TALMOREX_GameManager::LoadMultipleBundles(std::string pathName, std::vector<std::string> bundleNames,
                                                          bool isEncrypted, int loadPerFrame,
                                                          std::shared_ptr<std::vector<std::string>> failures) {
    const auto started = std::chrono::steady_clock::now();
    const bool isGame = !pathName.empty();
    Util::Log("Load Multiple Bundles, Module = " + (isGame ? pathName : std::string("Hall")) + ", AB Count = " +
              std::to_string(bundleNames.size()) + ", isEncrypted = " + (isEncrypted ? "True" : "False"));
    if (isGame && !IsSafeFolderName(pathName)) {
        Util::LogError("Load Multiple Bundles, refused module folder " + pathName + ": it would leave the data folder");
        co_return;
    }
    const std::size_t batchSize = static_cast<std::size_t>(std::max(1, loadPerFrame));  // 0 would never advance
    const std::string folder = Util::dataPath() + (isGame ? pathName + "/" : std::string());

    for (std::size_t first = 0; first < bundleNames.size(); first += batchSize) {
        std::vector<std::tuple<std::string, std::string, std::shared_ptr<engine::AssetBundleCreateRequest>>> batch;
        for (std::size_t i = first; i < std::min(first + batchSize, bundleNames.size()); ++i) {
            const std::string& written = bundleNames[i];
            const std::string lower = engine::ToLowerAscii(written);
            if (!IsSafeManifestKey(written)) {
                Util::LogError("Load Multiple Bundles, refused archive name " + written +
                               ": it would leave the data folder");
                continue;
            }
            // The release writes names as the manifest spells them; the lower-cased name is looked
            // for first.
            std::string path = folder + lower;
            if (!Util::HasFile(path) && Util::HasFile(folder + written)) path = folder + written;
            if (!Util::HasFile(path)) {
                Util::LogError("Load Multiple Bundles, file not exist, file = = " + path);
                continue;
            }
            auto request = StartArchiveLoad(path, isEncrypted);
            RM::AddLoadingBundle(lower, isGame);
            batch.emplace_back(lower, written, std::move(request));
        }
        for (;;) {
            bool done = true;
            for (const auto& [name, written, request] : batch) done = done && (!request || request->isDone());
            if (done) break;
            co_await engine::NextFrame{};
        }
        for (const auto& [name, written, request] : batch) {
            if (request && request->assetBundle) {
                RM::AddBundle(RemoveAll(name, AppInfo::IOSResPrefix), request->assetBundle, isGame);
            } else {
                Util::LogError("LoadMultipleABBundles, bundle = null, filePath = " + name);
                if (failures) failures->push_back(written);
            }
            RM::RemoveLoadingBundle(name, isGame);  // also for failed and prefixed names
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    char cost[64];
    std::snprintf(cost, sizeof cost, "%.4f", ms);
    Util::Log(std::string("Load Multiple Bundles Cost : ") + cost + " ms");
    co_await engine::EndOfFrame{};
}

void TALMOREX_GameManager::ReloadHallAssetBundles(Callback completeCallback) {
    StartRoutine(DoReloadHallAssetBundles(std::move(completeCallback)));
}

engine::Routine TALMOREX_GameManager::DoReloadHallAssetBundles(Callback completeCallback) {
    RM::UnloadHallAssetBundles();
    const std::string manifest = HallManifestPath();
    if (Util::HasFile(manifest)) {
        std::string text;
        try {
            text = ReadFileText(manifest);
        } catch (const FileError& e) {
            Util::LogError(std::string("Hall manifest unreadable: ") + e.what());
        }
        co_await LoadMultipleBundles("", LoadFilesMap(text, true, manifest).Keys(), IsAssetBundleEncrypted(text), 5);
    }
    if (completeCallback) completeCallback();
    StopLoadRoutine();
}

void TALMOREX_GameManager::LoadHallAssetBundle(std::vector<std::string> abNames, Callback callback) {
    StartRoutine(HallExtractBundle(std::move(abNames), std::move(callback)));
}

engine::Routine TALMOREX_GameManager::HallExtractBundle(std::vector<std::string> abNames, Callback callback) {
    for (const auto& written : abNames) {
        const std::string lower = engine::ToLowerAscii(written);
        const std::string path = Util::dataPath() + lower;
        std::shared_ptr<engine::AssetBundleCreateRequest> request;
        if (IsSafeManifestKey(lower) && Util::HasFile(path)) {
            try {
                // Whatever the manifest says, a file that carries its header loses it.
                if (auto bytes = ReadArchiveMaybeProtected(path)) {
                    request = engine::AssetBundle::LoadFromMemoryAsync(std::move(*bytes), lower);
                }
            } catch (const std::exception& e) {
                Util::LogError(std::string("Load archive failed: ") + e.what());
            }
        }
        if (request) {
            while (!request->isDone()) co_await engine::NextFrame{};
        }
        if (request && request->assetBundle) {
            RM::AddBundle(RemoveAll(lower, AppInfo::IOSResPrefix), request->assetBundle, false);
        } else {
            engine::Debug::LogError("ExtractFile no bundle " + lower);
        }
        co_await engine::NextFrame{};
    }
    if (callback) callback();
}

void TALMOREX_GameManager::UnloadHallAssetBundle(const std::vector<std::string>& abNames) {
    for (const auto& name : abNames) RM::UnloadBundle(name, false);
    engine::Resources::UnloadUnusedAssets();
}

void TALMOREX_GameManager::LoadGameModule(std::string gameName, std::string pathName, StatusCallback callback) {
    AppInfo::moduleName = gameName;
    TALMOREX_AppConst::Reset();
    if (initGameLuaPath) initGameLuaPath();
    _startCallback = callback;
    if (TALMOREX_AppConst::UseResourcesLoad) {
        Report(callback, "ok");
        return;
    }
    UnloadGameAssetBundles();
    StartRoutine(LoadGameModuleRoutine(std::move(gameName), std::move(pathName), std::move(callback)));
}

engine::Routine TALMOREX_GameManager::LoadGameModuleRoutine(std::string gameName, std::string pathName,
                                                            StatusCallback callback) {
    // Each load answers its own caller, even when a later load overlaps it.
    if (!IsSafeFolderName(pathName) || !IsSafeFolderName(gameName)) {
        Util::LogError("Game Module refused, name = " + pathName + ": it would leave the data folder");
        Report(callback, "nofile");
        co_await engine::NextFrame{};
        co_return;
    }
    const std::string folder = Util::dataPath() + pathName + "/";
    const std::string manifest = folder + gameName + TALMOREX_AppConst::AssetsConfig + ".ini";
    if (!Util::HasFile(manifest)) {
        Util::LogError("Game Module Null, name = " + pathName);
        Report(callback, "nofile");
        co_await engine::NextFrame{};
        co_return;
    }
    std::string text;
    try {
        text = ReadFileText(manifest);
    } catch (const FileError& e) {
        Util::LogError(std::string("Game Module manifest unreadable: ") + e.what());
    }
    const bool isEncrypted = IsAssetBundleEncrypted(text);
    for (const auto& key : LoadFilesMap(text, false, manifest).Keys()) {
        if (!key.ends_with(TALMOREX_AppConst::ExtName)) continue;
        if (!IsSafeManifestKey(key)) {
            Util::LogError("Game Module " + gameName + ", refused manifest key " + key +
                           ": it would leave the data folder");
            continue;
        }
        const std::string path = folder + key;
        if (Util::HasFile(path)) {
            auto request = StartArchiveLoad(path, isEncrypted);
            if (request) {
                while (!request->isDone()) co_await engine::NextFrame{};
                if (request->assetBundle) RM::AddBundle(key, request->assetBundle, true);
            }
        }
        co_await engine::EndOfFrame{};
    }
    Report(callback, "ok");
    co_await engine::NextFrame{};
}

void TALMOREX_GameManager::LoadModule(std::vector<TALMOREX_ModuleInfo> moduleList, int loadPerFrame,
                                      StatusCallback callback) {
    _startCallback = callback;
    int count = 0;
    for (const auto& module : moduleList) {
        TALMOREX_AppConst::ModuleList.push_back(module.name);
        for (const auto& name : module.abList) {
            const auto dot = name.rfind('.');
            if (dot == std::string::npos || dot == 0) continue;
            if (RemoveAll(name, TALMOREX_AppConst::ExtName).ends_with("lua")) {
                if (TALMOREX_AppConst::LuaBundleMode) {
                    ++count;
                } else if (addGameLuaPath) {
                    addGameLuaPath(module.name);
                }
            } else if (!TALMOREX_AppConst::UseResourcesLoad) {
                ++count;
            }
        }
    }
    if (count == 0) {
        Report(callback, "ok");
        return;
    }
    StartRoutine(LoadModuleRoutine(std::move(moduleList), loadPerFrame, std::move(callback)));
}

engine::Routine TALMOREX_GameManager::LoadModuleRoutine(std::vector<TALMOREX_ModuleInfo> moduleList, int loadPerFrame,
                                                        StatusCallback callback) {
    for (const auto& module : moduleList) {
        co_await LoadMultipleBundles(module.name, module.abList, module.bEncryption, loadPerFrame);
    }
    Report(callback, "ok");
    co_await engine::NextFrame{};
}

void TALMOREX_GameManager::UnloadGameAssetBundles() {
    if (clearGameLuaPath) clearGameLuaPath();
    TALMOREX_AppConst::ModuleList.clear();
    RM::UnloadGameAssetBundles();
}

void TALMOREX_GameManager::UnloadAssetBundlesByName(const std::vector<std::string>& abNames, bool isGameModule) {
    for (const auto& name : abNames) RM::UnloadBundle(name, isGameModule);
    engine::Resources::UnloadUnusedAssets();
}

}  // namespace HallFramework
