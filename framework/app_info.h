/*
 * Holds product facts as static members, so no object is needed: strings and numbers that may be
 * reassigned while running, and constants fixed at compile time.
 */
#pragma once
// The build's product and channel facts and the name of the current module.
#include <string>
#include <vector>

namespace HallFramework {

class AppInfo {
public:
    static std::string centerName;
    static std::string PackageName;
    static std::string Country;
    static std::string PackageShowName;
    static std::string ChannelID;
    // Read by TALMOREX_AppConst::Reset to build GamePath, which does not follow a change here by
    // itself.
    static std::string moduleName;
    static int InPackGameID;
    static std::string SourcePath;
    static std::string IOSResPrefix;
    static std::vector<std::string> InPackGameName;

    static constexpr const char* buildMenuName = "Hall";
    static constexpr const char* version = "1";
    static constexpr const char* androidVersionCode = "12";
    static constexpr int width = 1280;
    static constexpr int height = 720;
    static constexpr const char* MixPrefix = "TALMOREX_";
};

}  // namespace HallFramework
