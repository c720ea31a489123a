#pragma once
// The build-time marker "buildtime.txt": which build last released the packaged files into the
// data folder, so that the release runs once per build. Beside it, "packageid.txt" names the
// content of the package that was released: on the desktop the package is a folder that changes
// apart from the executable, so a repacked package must be released once even by the same build.
#include <filesystem>
#include <string>
#include <string_view>

namespace HallFramework {

inline constexpr std::string_view kBuildMarkerFileName = "buildtime.txt";
inline constexpr std::string_view kPackageIdFileName = "packageid.txt";

class BuildTimeMarker {
public:
    // packageId empty: only the build time counts (and no package id file is written).
    BuildTimeMarker(std::filesystem::path markerPath, std::string buildTime, std::string packageId = {});

    // True when the packaged files must be released: the marker is missing or holds another
    // text, or the released package's id differs. A stale marker is deleted so that an
    // interrupted release cannot look finished.
    bool CheckNeedsRelease() const;

    // Writes the package id, then the marker when it is missing; an existing marker is left
    // alone. The marker comes last, so a start cut between the two releases again. Throws FileError.
    void WriteIfMissing() const;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path PackageIdPath() const { return path_.parent_path() / kPackageIdFileName; }
    const std::string& BuildTime() const { return buildTime_; }

private:
    std::filesystem::path path_;
    std::string buildTime_;
    std::string packageId_;
};

}  // namespace HallFramework
