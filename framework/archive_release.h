#pragma once
// Release of the packaged files: the hall's manifest and archives, then those of every game
// module packed into the application, copied from the read-only package folder into the data
// folder one file per step.
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace HallFramework {

class ArchiveRelease {
public:
    // packageDir: the package's asset folder as a plain folder; dataDir: the writable data folder.
    ArchiveRelease(std::filesystem::path packageDir, std::filesystem::path dataDir,
                   std::vector<std::string> packedGames);

    // Copies the next file (a skipped key counts as a step too); false once nothing is left.
    bool Step();
    void RunToEnd() {
        while (Step()) {
        }
    }

    // Some file could not be released (or a key was refused); the build marker must not be
    // written, so the next start releases again.
    bool Failed() const { return failed_; }
    int CopiedFiles() const { return copied_; }

private:
    struct Task {
        std::string folder;  // "" for the hall, else the module's sub-folder
        std::string name;    // manifest file name or manifest key
        bool isManifest;
    };

    void CopyManifest(const Task& task);
    void CopyArchive(const Task& task);
    void Fail(const std::string& line);

    std::filesystem::path packageDir_;
    std::filesystem::path dataDir_;
    std::deque<Task> tasks_;
    bool failed_ = false;
    int copied_ = 0;
};

// The game modules a package folder carries: sub-folders holding "<name>Assets.ini", sorted.
std::vector<std::string> PackedGamesIn(const std::filesystem::path& packageDir);

// Names the content of what a release would copy: a digest of the hall's manifest and of each
// packed game's, which hallpack fills with every archive's size and CRC-32, so a repacked
// archive changes it. Cheap: only the manifests are read.
std::string PackageContentId(const std::filesystem::path& packageDir, const std::vector<std::string>& packedGames);

}  // namespace HallFramework
