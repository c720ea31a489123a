#pragma once
// The framework's compiled-in switches, names and folders. Scripts may change any of them at run
// time, so readers take the current value each time.
#include <string>
#include <vector>

namespace HallFramework {

class TALMOREX_AppConst {
public:
    static bool DebugMode;
    static bool LuaBundleMode;
    static bool UseResourcesLoad;
    static int GameFrameRate;
    static std::string ExtName;
    static std::string BaseBundleFlag;
    static std::string ExtendBundleFlag;
    static float viewScale;
    static std::string AssetsConfig;
    static std::string FrameworkRoot;
    static std::string ClientLuaRoot;
    static std::vector<std::string> ModuleList;
    static std::string GamePath;
    static bool Encryption;

    // Recomputes GamePath from the current AppInfo.moduleName.
    static void Reset();
    // Recomputes every folder from the application data path (once the engine has set it).
    static void ComputeFolders();
};

// How scripts describe one game module to load.
struct TALMOREX_ModuleInfo {
    std::string name;
    std::vector<std::string> abList;
    bool bEncryption = false;
};

class ResBuildTime {
public:
    static constexpr const char* BuildTime = "2026-05-29 19:23:55";
};

}  // namespace HallFramework
