#include "framework/formats/build_marker.h"

#include <system_error>

#include "framework/formats/file_io.h"

namespace HallFramework {
namespace fs = std::filesystem;

namespace {
std::string ReadOrEmpty(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return {};
    try {
        return ReadFileText(path);
    } catch (const FileError&) {
        return {};
    }
}
}  // namespace

BuildTimeMarker::BuildTimeMarker(fs::path markerPath, std::string buildTime, std::string packageId)
    : path_(std::move(markerPath)), buildTime_(std::move(buildTime)), packageId_(std::move(packageId)) {}

bool BuildTimeMarker::CheckNeedsRelease() const {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return true;
    const bool sameBuild = ReadOrEmpty(path_) == buildTime_;
    const bool samePackage = packageId_.empty() || ReadOrEmpty(PackageIdPath()) == packageId_;
    if (sameBuild && samePackage) return false;
    fs::remove(path_, ec);
    return true;
}

void BuildTimeMarker::WriteIfMissing() const {
    std::error_code ec;
    if (fs::exists(path_, ec)) return;
    if (!packageId_.empty()) WriteFileAtomically(PackageIdPath(), std::string_view(packageId_));
    WriteFileAtomically(path_, std::string_view(buildTime_));
}

}  // namespace HallFramework
