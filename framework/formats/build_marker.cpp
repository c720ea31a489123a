#include "framework/formats/build_marker.h"

#include <system_error>

#include "framework/formats/file_io.h"

namespace HallFramework {
namespace fs = std::filesystem;

BuildTimeMarker::BuildTimeMarker(fs::path markerPath, std::string buildTime)
    : path_(std::move(markerPath)), buildTime_(std::move(buildTime)) {}

bool BuildTimeMarker::CheckNeedsRelease() const {
    std::error_code ec;
    if (!fs::exists(path_, ec)) return true;
    std::string text;
    try {
        text = ReadFileText(path_);
    } catch (const FileError&) {
        text.clear();
    }
    if (text == buildTime_) return false;
    fs::remove(path_, ec);
    return true;
}

void BuildTimeMarker::WriteIfMissing() const {
    std::error_code ec;
    if (fs::exists(path_, ec)) return;
    WriteFileAtomically(path_, std::string_view(buildTime_));
}

}  // namespace HallFramework
