#include "framework/host_log_file.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/core/debug.h"
#include "framework/formats/file_io.h"
#include "framework/host_options.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

std::mutex g_mutex;
std::string g_path;
std::uint64_t g_handler = 0;
std::uint64_t g_cap = 0;      // 0: none
std::uint64_t g_written = 0;  // bytes in the file
bool g_capped = false;
thread_local bool t_writing = false;

void Write(const std::string& line) {
    // Opened and closed per line: what keeps a crash's last lines on disk.
    if (std::FILE* f = std::fopen(g_path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fwrite("\r\n", 1, 2, f);
        std::fclose(f);
        g_written += line.size() + 2;
    }
}

void Append(const std::string& message) {
    // A failing write must not log about itself: that line would come straight back here.
    if (t_writing) return;
    t_writing = true;
    std::lock_guard lock(g_mutex);
    if (!g_path.empty() && !g_capped) {
        if (g_cap && g_written + message.size() + 2 > g_cap) {
            g_capped = true;
            Write("outLog.txt reached its cap of " + std::to_string(g_cap) +
                  " bytes: later lines are dropped until the next start");
        } else {
            Write(message);
        }
    }
    t_writing = false;
}

// "outLog.txt" -> "outLog.1.txt": where the previous run's log is kept.
std::filesystem::path PreviousRunPath(const std::filesystem::path& path) {
    return path.parent_path() / (path.stem().string() + ".1" + path.extension().string());
}

}  // namespace

std::string HostLogFile::StartLine() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    // The default date-and-time form of the host's culture (en-US): 5/29/2026 7:23:55 PM
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::snprintf(when, sizeof when, "%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                  hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return std::to_string(Util::Tick()) + "|" + when + "\r\n";
}

bool HostLogFile::Start(const std::string& path) {
    Stop();
    // The previous run's log (a crash's, maybe) is kept as outLog.1.txt: a second name for the
    // same file, so outLog.txt stays whole until the new start line replaces it.
    namespace fs = std::filesystem;
    const fs::path previous = PreviousRunPath(path);
    RemoveStaleTemporariesOf(path);  // a start killed while it wrote the start line
    std::error_code ec;
    bool kept = false;
    if (fs::is_regular_file(path, ec)) {
        fs::remove(previous, ec);
        fs::create_hard_link(path, previous, ec);
        if (ec) fs::copy_file(path, previous, fs::copy_options::overwrite_existing, ec);
        kept = !ec;
    }
    const std::string startLine = StartLine();
    try {
        WriteFileAtomically(path, startLine);
    } catch (const std::exception& e) {
        if (kept) fs::remove(previous, ec);  // outLog.txt still holds that run
        engine::Debug::LogError(std::string("cannot start the log file: ") + e.what());
        return false;
    }
    {
        std::lock_guard lock(g_mutex);
        g_path = path;
        g_cap = HostOptions::logFileMaxBytes;
        g_written = startLine.size();
        g_capped = false;
    }
    g_handler = engine::Debug::AddMainThreadHandler(
        [](const std::string& message, const std::string&, engine::LogType) { Append(message); });
    return true;
}

void HostLogFile::Stop() {
    if (g_handler) engine::Debug::RemoveHandler(g_handler);
    g_handler = 0;
    std::lock_guard lock(g_mutex);
    g_path.clear();
}

}  // namespace HallFramework
