#pragma once
// The engine's log bus: every log line goes to the threaded handlers at once (on the logging
// thread) and to the main-thread handlers on the main thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

std::string_view LogTypeName(LogType type);

// (condition, stack trace, type), as the engine's log callbacks give them.
using LogHandler = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(const std::exception& e);
    static void LogException(std::string_view what);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Handlers run on the thread that logs; they must be thread-safe. Returns an id for removal.
    static std::uint64_t AddThreadedHandler(LogHandler handler);
    // Handlers run on the main thread: at once for main-thread lines, from DispatchPending for others.
    static std::uint64_t AddMainThreadHandler(LogHandler handler);
    static void RemoveHandler(std::uint64_t id);

    // Delivers lines logged by other threads to the main-thread handlers, in logging order.
    static void DispatchPending();
    // Lines from other threads waiting for the main thread; over the capacity later lines are left
    // out for the main-thread handlers (the threaded ones had them) and one line counts them.
    static std::size_t PendingLines();
    static inline std::size_t CrossThreadCapacity = 10000;

    // Mirrors every line to stderr (the executable turns this on; tests leave it off).
    static void SetEchoToStderr(bool on);
    static void ResetForTests();
};

}  // namespace engine
