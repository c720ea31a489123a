/*
 * Works through a queue that starts with the manifests. Reading a manifest stages its own copy and
 * puts its keys at the front of the queue; each key then becomes a copy that Step advances piece
 * by piece. Temporaries are recorded in staged_, the list that Finish renames into place and
 * Abandon deletes. Any failure only sets failed_ and logs; Step notices it and abandons, so
 * helpers need not clean up themselves. Once ended_ is set, Step does nothing more.
 */
#include "framework/archive_release.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

#include "framework/app_const.h"
#include "framework/formats/file_io.h"
#include "framework/util.h"

namespace HallFramework {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kCopyPiece = 1 << 20;

// FNV-1a: the id only has to change with the content, nobody forges it.
void Mix(std::uint64_t& hash, std::string_view bytes) {
    // Unsigned bytes keep values from 0x80 up from being sign-extended into the hash's upper bits.
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
}

std::string Relative(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

std::string ErrorText(int error) { return std::strerror(error); }

// Writes without a sync of its own: the release syncs the file system once at its end.
void WriteUnsynced(const fs::path& path, std::string_view data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("cannot create file (" + ErrorText(errno) + "): " + path.string());
    std::size_t done = 0;
    int error = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`; a signal that
    // interrupts it merely repeats the call.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would loop forever, so it counts as an I/O error.
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a delayed write error; an earlier error is kept, as it is nearer the cause.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw FileError("write failed (" + ErrorText(error) + "): " + path.string());
}

}  // namespace

// Owns both descriptors, with -1 meaning not open, so dropping a Copy at any point closes them.
// The temporary file itself is left to staged_.
struct ArchiveRelease::Copy {
    Task task;
    fs::path temp;
    fs::path target;
    int in = -1;
    int out = -1;
    std::uint64_t bytes = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kCopyPiece);

    ~Copy() {
        if (in >= 0) ::close(in);
        if (out >= 0) ::close(out);
    }
};

ArchiveRelease::ArchiveRelease(fs::path packageDir, fs::path dataDir, std::vector<std::string> packedGames,
                               ManifestLimits limits)
    : packageDir_(std::move(packageDir)), dataDir_(std::move(dataDir)), limits_(limits) {
    // Runs before this release creates temporaries of its own, which the sweep could otherwise
    // remove.
    std::error_code ec;
    if (fs::is_directory(dataDir_, ec)) removedTemporaries_ = RemoveStaleTemporaries(dataDir_);
    tasks_.push_back({"", TALMOREX_AppConst::AssetsConfig + ".ini", true, std::nullopt});
    for (const auto& game : packedGames) {
        // A packed game is one folder directly under the package, so a slash is refused too. A
        // failure here makes the first Step abandon the release.
        if (!IsSafeManifestKey(game) || game.find('/') != std::string::npos) {
            Fail("Release refused packed game name " + game + ": it would leave the data folder");
            continue;
        }
        // Game "Fish" with AssetsConfig "Assets" queues Fish/FishAssets.ini.
        tasks_.push_back({game, game + TALMOREX_AppConst::AssetsConfig + ".ini", true, std::nullopt});
    }
}

ArchiveRelease::~ArchiveRelease() {
    // Destroying an unfinished release removes its temporaries and leaves the installed files
    // alone.
    if (!ended_) Abandon();
}

bool ArchiveRelease::Step(std::chrono::microseconds budget) {
    if (ended_) return false;
    const auto deadline = Clock::now() + budget;
    // The deadline is tested after the work, so even a zero budget makes progress.
    do {
        if (failed_) {
            Abandon();
            return false;
        }
        if (copy_) {
            CopySome();
        } else if (!tasks_.empty()) {
            // Moved out of the queue first, because StartTask may insert into tasks_ and would
            // invalidate a reference to its front.
            const Task task = std::move(tasks_.front());
            tasks_.pop_front();
            StartTask(task);
        } else {
            break;
        }
    } while (Clock::now() < deadline);
    // Catches a failure in the last piece before the deadline, which the check inside the loop did
    // not get to see.
    if (failed_) {
        Abandon();
        return false;
    }
    // False is returned whether or not Finish succeeded; Failed() tells the two apart.
    if (!copy_ && tasks_.empty()) {
        Finish();
        return false;
    }
    return true;
}

void ArchiveRelease::Fail(const std::string& line) {
    failed_ = true;
    Util::LogError(line);
}

void ArchiveRelease::StartTask(const Task& task) {
    if (task.isManifest) {
        ReadManifest(task);
        return;
    }
    // With ExtName ".u3d", "a.u3d" goes on and "a.txt" is dropped without failing the release.
    if (!task.name.ends_with(TALMOREX_AppConst::ExtName)) return;  // only archives are released
    if (!IsSafeManifestKey(task.name)) {
        Fail("Release refused manifest key " + task.name + ": it would leave the data folder");
        return;
    }
    StartCopy(task);
}

std::optional<fs::path> ArchiveRelease::SourceOf(const Task& task) {
    const fs::path from = packageDir_ / task.folder / task.name;
    std::error_code ec;
    // A key the package does not ship is passed over; the later load reports the missing file.
    // Failing here would keep the marker unwritten and release over newer archives every start.
    if (!fs::exists(fs::symlink_status(from, ec))) return std::nullopt;
    // A link may point anywhere; what it points at must stay inside the package.
    const fs::path real = fs::canonical(from, ec);
    const fs::path root = fs::canonical(packageDir_, ec);
    // The closing slash keeps a sibling out: "/pkg2/a" does not start with "/pkg/".
    const std::string prefix = root.string() + "/";
    // The second canonical call overwrites ec, but if the first failed `real` is empty and fails
    // the prefix test anyway.
    if (ec || real.string().compare(0, prefix.size(), prefix) != 0) {
        Fail("Release refused " + Relative(task.folder, task.name) + ": it links outside the package");
        return std::nullopt;
    }
    return from;
}

void ArchiveRelease::ReadManifest(const Task& task) {
    const fs::path from = packageDir_ / task.folder / task.name;
    const fs::path to = dataDir_ / task.folder / task.name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) {
        // The hall cannot start without its manifest; a packed game's may simply not be there.
        if (task.folder.empty()) Fail("Release failed, manifest missing in package: " + from.string());
        return;
    }
    if (!SourceOf(task)) return;
    std::string text;
    try {
        text = ReadFileText(from);
        fs::create_directories(to.parent_path(), ec);
        if (ec) throw FileError("cannot create folder (" + ec.message() + "): " + to.parent_path().string());
        const fs::path temp = TemporaryPathFor(to);
        // Recorded before the write, so a half-written temporary is still deleted by Abandon.
        staged_.push_back({temp, to, Relative(task.folder, task.name)});
        WriteUnsynced(temp, text);
        ++copied_;
    } catch (const FileError& e) {
        Fail(std::string("Release failed: ") + e.what());
        return;
    }
    // The manifest's copy is already staged here, yet a refusal still keeps it from being
    // switched, since Step abandons before Finish.
    const ManifestParse parsed = ParseManifest(text, false, limits_);
    if (!parsed.refused.empty()) {
        Fail(DescribeManifestRefusal(from.string(), parsed.refused));
        return;
    }
    for (const auto& problem : parsed.problems) Util::LogWarning(DescribeManifestProblem(from.string(), problem));
    // Keys are inserted after the manifest's own step, ahead of later manifests, in manifest order.
    auto at = tasks_.begin();
    for (const auto& entry : parsed.entries.Entries()) {
        // insert invalidates deque iterators, so `at` is renewed from its result; the + 1 puts the
        // next key behind this one. Keys a and b before a waiting manifest M give a, b, M.
        at = tasks_.insert(at, Task{task.folder, entry.key, false, ParseManifestChecksum(entry.raw)}) + 1;
    }
}

void ArchiveRelease::StartCopy(const Task& task) {
    const auto from = SourceOf(task);
    // Empty means either a file the package lacks, which is skipped, or a refusal that SourceOf
    // has already logged as a failure.
    if (!from) return;
    auto copy = std::make_unique<Copy>();
    copy->task = task;
    copy->target = dataDir_ / task.folder / task.name;
    std::error_code ec;
    fs::create_directories(copy->target.parent_path(), ec);
    if (ec) {
        Fail("Release failed, cannot create folder (" + ec.message() + "): " + copy->target.parent_path().string());
        return;
    }
    copy->in = ::open(from->c_str(), O_RDONLY | O_CLOEXEC);
    if (copy->in < 0) {
        Fail("Release failed, cannot read (" + ErrorText(errno) + "): " + from->string());
        return;
    }
    copy->temp = TemporaryPathFor(copy->target);
    copy->out = ::open(copy->temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (copy->out < 0) {
        Fail("Release failed, cannot create file (" + ErrorText(errno) + "): " + copy->temp.string());
        return;
    }
    // Staged only once the temporary exists; the earlier returns drop the local Copy, which closes
    // what was opened.
    staged_.push_back({copy->temp, copy->target, Relative(task.folder, task.name)});
    copy_ = std::move(copy);
}

// Moves one piece of at most kCopyPiece bytes, so a large archive spreads over many frames. A file
// of exactly three pieces takes four calls, the last reading 0 bytes and finishing the copy.
bool ArchiveRelease::CopySome() {
    Copy& c = *copy_;
    ssize_t n = 0;
    do {
        n = ::read(c.in, c.buffer.data(), c.buffer.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        Fail("Release failed, read error (" + ErrorText(errno) +
             "): " + (packageDir_ / c.task.folder / c.task.name).string());
        copy_.reset();
        return false;
    }
    if (n == 0) {
        FinishCopy();
        return false;
    }
    // The CRC continues from the previous piece, so the final value covers the whole file in
    // reading order.
    c.crc = crc32(c.crc, c.buffer.data(), static_cast<uInt>(n));
    c.bytes += static_cast<std::uint64_t>(n);
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(n)) {
        const ssize_t w = ::write(c.out, c.buffer.data() + done, static_cast<std::size_t>(n) - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            Fail("Release failed, write error (" + ErrorText(w < 0 ? errno : EIO) + "): " + c.temp.string());
            copy_.reset();
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

void ArchiveRelease::FinishCopy() {
    // Taking the copy out of copy_ lets every return below release it, and leaves Step free to
    // start the next task.
    std::unique_ptr<Copy> c = std::move(copy_);
    const int closed = ::close(c->out);
    // Saved at once, because building the message may change errno.
    const int error = errno;
    // Stops the destructor from closing the same number again, which might by then belong to
    // another open file.
    c->out = -1;
    const std::string name = Relative(c->task.folder, c->task.name);
    if (closed != 0) {
        Fail("Release failed, write error (" + ErrorText(error) + "): " + c->temp.string());
        return;
    }
    // Without an expected checksum the copy is accepted uncompared; otherwise both size and CRC
    // must match.
    if (c->task.expected) {
        char got[9], want[9];
        std::snprintf(got, sizeof got, "%08lx", static_cast<unsigned long>(c->crc));
        std::snprintf(want, sizeof want, "%08lx", static_cast<unsigned long>(c->task.expected->crc32));
        if (c->bytes != c->task.expected->size || c->crc != c->task.expected->crc32) {
            Fail("Release failed, " + name + " does not match its manifest: " + std::to_string(c->bytes) +
                 " bytes, CRC " + got + "; expected " + std::to_string(c->task.expected->size) + " bytes, CRC " + want);
            return;
        }
    }
    // Counts finished temporaries, so it can be above zero although nothing was switched.
    ++copied_;
}

void ArchiveRelease::Finish() {
    ended_ = true;
    if (staged_.empty()) return;
    // One sync for the whole release, in the frame that finishes it: frames stay the same in
    // number however long the file system takes, which replays (fixed steps, clicks at a frame)
    // rely on.
    try {
        // Must come before the renames: otherwise a power loss could leave a final name on data
        // that never reached the disk.
        SyncFileSystemOf(dataDir_);
    } catch (const FileError& e) {
        Fail(std::string("Release failed: ") + e.what());
        Abandon();
        return;
    }
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        std::error_code ec;
        // The temporary lies beside its target, so the rename stays in one folder and replaces the
        // old file in a single step.
        fs::rename(staged_[i].temp, staged_[i].target, ec);
        if (ec) {
            Fail("Release failed, cannot replace " + staged_[i].target.string() + " (" + ec.message() +
                 "); the files before it were switched");
            // Drops the entries already renamed, so Abandon deletes only the rest. If index 2 of 5
            // fails, files 0 and 1 stay switched and listed in released_, and temporaries 2 to 4
            // are removed.
            staged_.erase(staged_.begin(), staged_.begin() + static_cast<long>(i));
            Abandon();
            return;
        }
        released_.push_back(staged_[i].relative);
    }
    staged_.clear();
}

void ArchiveRelease::Abandon() {
    ended_ = true;
    // Closes the open descriptors before the files are deleted.
    copy_.reset();
    tasks_.clear();
    for (const auto& s : staged_) {
        std::error_code ec;
        // Errors are ignored; a temporary left behind falls to the sweep in the next release's
        // constructor.
        fs::remove(s.temp, ec);
    }
    staged_.clear();
}

std::string PackageContentId(const fs::path& packageDir, const std::vector<std::string>& packedGames) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mixManifest = [&](const fs::path& path) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            // The explicit length is needed because a plain literal would end at its first zero
            // byte. The marker makes a missing manifest hash differently from an empty one.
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
        // The zero byte separates a game's name from the manifest text mixed before it. Names are
        // mixed in list order, so the same games in another order give another id.
        Mix(hash, std::string_view("\0", 1));
        Mix(hash, game);
        mixManifest(packageDir / game / (game + TALMOREX_AppConst::AssetsConfig + ".ini"));
    }
    // Sixteen hex digits and the terminating zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> PackedGamesIn(const fs::path& packageDir) {
    std::vector<std::string> games;
    std::error_code ec;
    // An error ends the listing, so a package folder that cannot be opened gives an empty list.
    for (fs::directory_iterator it(packageDir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory()) continue;
        const std::string name = it->path().filename().string();
        if (fs::is_regular_file(it->path() / (name + TALMOREX_AppConst::AssetsConfig + ".ini"))) games.push_back(name);
    }
    // Directory order is unspecified; sorting keeps PackageContentId the same from run to run.
    std::sort(games.begin(), games.end());
    return games;
}

}  // namespace HallFramework
