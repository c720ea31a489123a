#pragma once
// The engine's application folders and platform as the host reads them. The executable (or a
// test) sets them before anything reads the settings or Util's paths.
#include <string>

namespace HallFramework {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };

struct AppPaths {
    static std::string dataPath;            // the install folder (application data path)
    static std::string persistentDataPath;  // the writable data folder
    static std::string streamingAssetsPath; // the read-only package folder
    static RuntimePlatform platform;        // android unless told otherwise
};

}  // namespace HallFramework
