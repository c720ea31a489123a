#pragma once
// Release of the packaged files: the hall's manifest and archives, then those of every game
// module packed into the application, copied from the read-only package folder into the data
// folder a time budget per frame.
//
// The previous release stays whole until the new one is: every file is copied into a temporary
// beside its target and checked against the size and CRC-32 its manifest holds (as hallpack
// writes them); once every file is in, one sync of the data folder's file system puts them on
// disk and renames switch them over the old files. A release with any failure switches nothing.
// Only the files the manifests list are touched.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/formats/manifest.h"

namespace HallFramework {

class ArchiveRelease {
public:
    // packageDir: the package's asset folder as a plain folder; dataDir: the writable data folder.
    ArchiveRelease(std::filesystem::path packageDir, std::filesystem::path dataDir,
                   std::vector<std::string> packedGames, ManifestLimits limits = {});
    ~ArchiveRelease();
    ArchiveRelease(const ArchiveRelease&) = delete;
    ArchiveRelease& operator=(const ArchiveRelease&) = delete;

    // Works on for about `budget` (at least one piece of work); keys that are passed over cost
    // nothing. False once the release has ended: switched, or abandoned after a failure.
    bool Step(std::chrono::microseconds budget);
    void RunToEnd() {
        while (Step(std::chrono::hours(1))) {}
    }

    // Some file could not be released (a failed check or copy, a refused key or manifest); the
    // build marker must not be written, so the next start releases again.
    bool Failed() const { return failed_; }
    int CopiedFiles() const { return copied_; }
    // Files switched by this release, relative to the data folder ("hall_ui.u3d", "Fish/a.u3d").
    const std::vector<std::string>& ReleasedFiles() const { return released_; }
    // Stale temporaries of killed earlier releases removed when this one started.
    int RemovedTemporaries() const { return removedTemporaries_; }

private:
    struct Task {
        std::string folder;  // "" for the hall, else the module's sub-folder
        std::string name;    // manifest file name or manifest key
        bool isManifest;
        std::optional<ManifestChecksum> expected;
    };
    struct Copy;  // the file being copied, piece by piece
    struct Staged {
        std::filesystem::path temp;
        std::filesystem::path target;
        std::string relative;
    };

    void StartTask(const Task& task);
    void ReadManifest(const Task& task);
    void StartCopy(const Task& task);
    bool CopySome();  // false once the current copy has ended
    void FinishCopy();
    void Finish();  // the sync, then the renames
    void Abandon();
    void Fail(const std::string& line);
    // The source of a key inside the package; none (with the failure logged) when it links out.
    std::optional<std::filesystem::path> SourceOf(const Task& task);

    std::filesystem::path packageDir_;
    std::filesystem::path dataDir_;
    ManifestLimits limits_;
    std::deque<Task> tasks_;
    std::unique_ptr<Copy> copy_;
    std::vector<Staged> staged_;
    std::vector<std::string> released_;
    bool failed_ = false;
    bool ended_ = false;
    int copied_ = 0;
    int removedTemporaries_ = 0;
};

// The game modules a package folder carries: sub-folders holding "<name>Assets.ini", sorted.
std::vector<std::string> PackedGamesIn(const std::filesystem::path& packageDir);

// Names the content of what a release would copy: a digest of the hall's manifest and of each
// packed game's, which hallpack fills with every archive's size and CRC-32, so a repacked
// archive changes it. Cheap: only the manifests are read.
std::string PackageContentId(const std::filesystem::path& packageDir, const std::vector<std::string>& packedGames);

}  // namespace HallFramework
