// The console's log dump: a new text file in the persistent data folder, written whole through a
// temporary file and a rename, so a failed save leaves no partial file and keeps an older dump.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "devtools/debug_log_environment.h"
#include "devtools/debug_view.h"

namespace Assets::Common::Tool {
namespace {

namespace fs = std::filesystem;

std::string BuildDump(const std::vector<LogData>& entries, std::int64_t dropped, const std::string& now,
                      const DebugLogEnvironment& env) {
    std::string out = "\xEF\xBB\xBF";  // UTF-8 byte-order mark
    auto line = [&out](std::string_view text) {
        out += text;
        out += '\n';
    };
    line("=== Debug Log ===");
    line("Time: " + now);
    line("Platform: " + env.platform);
    line(env.productName + " Version: " + env.engineVersion);
    line("Device: " + env.deviceModel);
    line("Cached Logs: " + std::to_string(entries.size()) + " / " + std::to_string(DebugView::MAX_CACHED_LOGS));
    line("Dropped Old Logs: " + std::to_string(dropped));
    line("=================\n");
    for (const LogData& e : entries) {
        line("[" + e.type + "] [" + e.time + "] " + e.message);
        if (!e.stackTrace.empty()) line(e.stackTrace);
        line("");
    }
    return out;
}

[[noreturn]] void Fail(const std::string& what, const fs::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Writes the bytes to a new file at `path` and flushes them to the disk before returning; on
// failure the partial file is removed.
void WriteFileDurably(const fs::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("cannot create", path);
    auto failOpen = [&](const char* what) {
        const int err = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = err;
        Fail(what, path);
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) failOpen("cannot write");
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) failOpen("cannot flush");
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(path.c_str());
        errno = err;
        Fail("cannot close", path);
    }
}

}  // namespace

void DebugView::SaveLogToFile() {
    fs::path temporary;  // set while a written temporary file waits for its rename
    try {
        const auto now = Now();
        const DebugLogEnvironment env = CurrentDebugLogEnvironment();
        const fs::path folder = env.persistentDataPath;
        if (!fs::exists(folder)) fs::create_directories(folder);
        const fs::path target = fs::absolute(folder / ("DebugLog_" + FormatLocalTime(now, "%Y%m%d_%H%M%S") + ".txt"));

        std::vector<LogData> entries;
        std::int64_t dropped = 0;
        {
            std::lock_guard lock(_logLock);
            entries.assign(_logInformations.begin(), _logInformations.end());
            dropped = _droppedLogCount;
        }

        fs::path written = target;
        written += ".tmp";
        WriteFileDurably(written, BuildDump(entries, dropped, FormatLocalTime(now, "%Y-%m-%d %H:%M:%S"), env));
        temporary = written;
        fs::rename(temporary, target);  // replaces a dump of the same name
        temporary.clear();
        engine::Debug::Log("日志已保存到: " + target.string());
    } catch (const std::exception& e) {
        if (!temporary.empty()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
        }
        engine::Debug::LogError(std::string("保存日志失败: ") + e.what());
    }
}

}  // namespace Assets::Common::Tool
