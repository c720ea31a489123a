/*
 * Looks at the folders the options name before the host creates or loads anything, and returns the
 * first problem found as a message, or an empty string when there is none.
 */
#include "app/preflight.h"

#include <filesystem>
#include <system_error>

#include "framework/app_const.h"

namespace app {

std::string CheckFolders(const Options& options) {
    namespace fs = std::filesystem;
    // Passing an error code keeps the filesystem calls from throwing: a path that cannot be
    // examined answers false and gets the same message as an absent one.
    std::error_code ec;
    if (!fs::is_directory(options.packageDir, ec)) return "the package folder does not exist: " + options.packageDir;
    if (!options.scriptsDir.empty() && !fs::is_directory(options.scriptsDir, ec))
        return "the scripts folder does not exist: " + options.scriptsDir;
    // Without a manifest no script archive loads; a scripts folder runs the scripts without one.
    const std::string manifest = HallFramework::TALMOREX_AppConst::AssetsConfig + ".ini";
    if (options.scriptsDir.empty() && !fs::is_regular_file(fs::path(options.packageDir) / manifest, ec))
        return "the package folder " + options.packageDir + " holds no " + manifest +
               " (pack the hall into it with hallpack set, or run unpacked scripts with --scripts DIR)";
    return {};
}

}  // namespace app
