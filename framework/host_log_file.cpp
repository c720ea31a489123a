#include "framework/host_log_file.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include "engine/core/debug.h"
#include "framework/formats/file_io.h"
#include "framework/util.h"

namespace HallFramework {
namespace {

std::mutex g_mutex;
std::string g_path;
std::uint64_t g_handler = 0;
thread_local bool t_writing = false;

void Append(const std::string& message) {
    // A failing write must not log about itself: that line would come straight back here.
    if (t_writing) return;
    t_writing = true;
    std::lock_guard lock(g_mutex);
    if (!g_path.empty()) {
        if (std::FILE* f = std::fopen(g_path.c_str(), "ab")) {
            std::fwrite(message.data(), 1, message.size(), f);
            std::fwrite("\r\n", 1, 2, f);
            std::fclose(f);
        }
    }
    t_writing = false;
}

}  // namespace

std::string HostLogFile::StartLine() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64];
    // The default date-and-time form of the host's culture (en-US): 5/29/2026 7:23:55 PM
    int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    std::snprintf(when, sizeof when, "%d/%d/%d %d:%02d:%02d %s", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, hour12, local.tm_min, local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
    return std::to_string(Util::Tick()) + "|" + when + "\r\n";
}

bool HostLogFile::Start(const std::string& path) {
    Stop();
    try {
        WriteFileAtomically(path, StartLine());
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("cannot start the log file: ") + e.what());
        return false;
    }
    {
        std::lock_guard lock(g_mutex);
        g_path = path;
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
