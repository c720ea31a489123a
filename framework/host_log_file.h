#pragma once
// The host's log file: replaced at start by one start line, then every message of the engine's
// main-thread log event is appended with a CR LF. The stack trace and level are not written.
// The previous run's file is kept as outLog.1.txt; at the cap (HostOptions::logFileMaxBytes)
// one line says so and later lines are dropped until the next start.
#include <cstdint>
#include <string>

namespace HallFramework {

class HostLogFile {
public:
    // Keeps the previous file as "<stem>.1<ext>", replaces `path` with the start line and
    // subscribes to the log event. Returns false (and leaves any previous file in place) when
    // the file cannot be written.
    static bool Start(const std::string& path);
    static void Stop();
    // "<tick>|<local date and time>\r\n"
    static std::string StartLine();
};

}  // namespace HallFramework
