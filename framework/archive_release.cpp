#include "framework/archive_release.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "framework/app_const.h"
#include "framework/formats/file_io.h"
#include "framework/formats/manifest.h"
#include "framework/util.h"

namespace HallFramework {
namespace fs = std::filesystem;

namespace {
// FNV-1a: the id only has to change with the content, nobody forges it.
void Mix(std::uint64_t& hash, std::string_view bytes) {
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

ArchiveRelease::ArchiveRelease(fs::path packageDir, fs::path dataDir, std::vector<std::string> packedGames)
    : packageDir_(std::move(packageDir)), dataDir_(std::move(dataDir)) {
    tasks_.push_back({"", TALMOREX_AppConst::AssetsConfig + ".ini", true});
    for (const auto& game : packedGames) {
        if (!IsSafeManifestKey(game) || game.find('/') != std::string::npos) {
            Fail("Release refused packed game name " + game + ": it would leave the data folder");
            continue;
        }
        tasks_.push_back({game, game + TALMOREX_AppConst::AssetsConfig + ".ini", true});
    }
}

bool ArchiveRelease::Step() {
    if (tasks_.empty()) return false;
    const Task task = tasks_.front();
    tasks_.pop_front();
    if (task.isManifest) {
        CopyManifest(task);
    } else {
        CopyArchive(task);
    }
    return true;
}

void ArchiveRelease::Fail(const std::string& line) {
    failed_ = true;
    Util::LogError(line);
}

void ArchiveRelease::CopyManifest(const Task& task) {
    const fs::path from = packageDir_ / task.folder / task.name;
    const fs::path to = dataDir_ / task.folder / task.name;
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) {
        // The hall cannot start without its manifest; a packed game's may simply not be there.
        if (task.folder.empty()) Fail("Release failed, manifest missing in package: " + from.string());
        return;
    }
    std::string text;
    try {
        CopyFileAtomically(from, to);
        ++copied_;
        text = ReadFileText(to);
    } catch (const FileError& e) {
        Fail(std::string("Release failed: ") + e.what());
        return;
    }
    const ManifestParse parsed = ParseManifest(text, false);
    for (const auto& problem : parsed.problems) Util::LogWarning(DescribeManifestProblem(to.string(), problem));
    // Keys are inserted after the manifest's own step, ahead of later manifests, in manifest order.
    auto at = tasks_.begin();
    for (const auto& key : parsed.entries.Keys()) {
        at = tasks_.insert(at, Task{task.folder, key, false}) + 1;
    }
}

void ArchiveRelease::CopyArchive(const Task& task) {
    if (!EndsWith(task.name, TALMOREX_AppConst::ExtName)) return;  // only archives are released
    if (!IsSafeManifestKey(task.name)) {
        Fail("Release refused manifest key " + task.name + ": it would leave the data folder");
        return;
    }
    const fs::path from = packageDir_ / task.folder / task.name;
    const fs::path to = dataDir_ / task.folder / task.name;
    std::error_code ec;
    // A key the package does not ship is passed over; the later load reports the missing file.
    // Failing here would keep the marker unwritten and release over newer archives every start.
    if (!fs::exists(fs::symlink_status(from, ec))) return;
    try {
        CopyFileAtomically(from, to);
        ++copied_;
    } catch (const FileError& e) {
        Fail(std::string("Release failed: ") + e.what());
    }
}

std::string PackageContentId(const fs::path& packageDir, const std::vector<std::string>& packedGames) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mixManifest = [&](const fs::path& path) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            Mix(hash, std::string_view("\0missing\0", 9));
            return;
        }
        try {
            Mix(hash, ReadFileText(path));
        } catch (const FileError&) {
            Mix(hash, std::string_view("\0unreadable\0", 12));
        }
    };
    mixManifest(packageDir / (TALMOREX_AppConst::AssetsConfig + ".ini"));
    for (const auto& game : packedGames) {
        Mix(hash, std::string_view("\0", 1));
        Mix(hash, game);
        mixManifest(packageDir / game / (game + TALMOREX_AppConst::AssetsConfig + ".ini"));
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> PackedGamesIn(const fs::path& packageDir) {
    std::vector<std::string> games;
    std::error_code ec;
    for (fs::directory_iterator it(packageDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory()) continue;
        const std::string name = it->path().filename().string();
        if (fs::is_regular_file(it->path() / (name + TALMOREX_AppConst::AssetsConfig + ".ini"))) games.push_back(name);
    }
    std::sort(games.begin(), games.end());
    return games;
}

}  // namespace HallFramework
