/*
 * Starts all three folders at the working directory and the platform at Android.
 */
#include "framework/app_paths.h"

namespace HallFramework {

std::string AppPaths::dataPath = ".";
std::string AppPaths::persistentDataPath = ".";
std::string AppPaths::streamingAssetsPath = ".";
RuntimePlatform AppPaths::platform = RuntimePlatform::Android;

}  // namespace HallFramework
