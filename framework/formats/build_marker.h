#pragma once
// The build-time marker "buildtime.txt": which build last released the packaged files into the
// data folder, so that the release runs once per build.
#include <filesystem>
#include <string>
#include <string_view>

namespace HallFramework {

inline constexpr std::string_view kBuildMarkerFileName = "buildtime.txt";

class BuildTimeMarker {
public:
    BuildTimeMarker(std::filesystem::path markerPath, std::string buildTime);

    // True when the packaged files must be released: the marker is missing or holds another
    // text. A stale marker is deleted so that an interrupted release cannot look finished.
    bool CheckNeedsRelease() const;

    // Writes the marker when it is missing; an existing one is left alone. Throws FileError.
    void WriteIfMissing() const;

    const std::filesystem::path& Path() const { return path_; }
    const std::string& BuildTime() const { return buildTime_; }

private:
    std::filesystem::path path_;
    std::string buildTime_;
};

}  // namespace HallFramework
