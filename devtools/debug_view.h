#pragma once
// The developer console. This is its log side: every engine log message, from any thread, is kept
// in a bounded store with per-kind counts, a drop count, a selection, a filtered index list, a
// detail text, a clipboard copy and a dump file. The console window (tabs, list rows, buttons,
// search field) is drawn by the window part of this class, which touches the store only through
// the operations here or under _logLock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/math.h"

namespace Assets::Common::Tool {

// One captured message, stored by value.
struct LogData {
    std::string time;        // "HH:mm:ss", local time of arrival
    std::string type;        // "Info", "Warning", "Error", "Fatal" (empty for an unknown kind)
    std::string message;     // cut to MAX_LOG_MESSAGE_CHARS units plus the cut marker
    std::string stackTrace;  // cut to MAX_STACK_TRACE_CHARS units plus the cut marker; may be empty
};

class DebugView : public engine::Behaviour {
public:
    static constexpr int MAX_CACHED_LOGS = 1200;
    static constexpr int MAX_LOG_MESSAGE_CHARS = 4096;
    static constexpr int MAX_STACK_TRACE_CHARS = 8192;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    DebugView();
    ~DebugView() override;

    // Shows or hides the window; a hidden console keeps capturing.
    bool IsDebug = false;

    void Awake() override;
    void OnDestroy() override;

    // Called by the engine's threaded log notification on whichever thread logs.
    void LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    static std::string TrimLogText(const std::string& text, int maxChars);
    static std::string KindName(engine::LogType type);

    // Main thread only from here on.
    void RefreshFilteredLogs();
    // The console list's refresh test; recomputes (and records what it saw) in one lock span, so a
    // message that arrives meanwhile still forces the next refresh. True when it recomputed.
    bool RefreshFilteredLogsIfNeeded();
    std::string GetCurrentLogDetailSnapshot();
    void CopyCurrentLogToClipboard();
    void SaveLogToFile();
    // The console's "清除日志" button.
    void ClearLogs();
    // Selects an entry (a list row click); an index outside the store selects nothing.
    void SelectLog(int index);
    void ReleaseDebugViewCaches();

    // Local wall clock used for entry times and dump names (tests pin it).
    void SetClock(Clock clock) { clock_ = std::move(clock); }

    // The store. Everything marked "locked" is read and written only under _logLock.
    mutable std::mutex _logLock;
    std::deque<LogData> _logInformations;              // locked; oldest first
    std::deque<std::string> _cachedLogStrings;         // locked; one display line per entry
    std::int64_t _infoLogCount = 0;                    // locked
    std::int64_t _warningLogCount = 0;                 // locked
    std::int64_t _errorLogCount = 0;                   // locked
    std::int64_t _fatalLogCount = 0;                   // locked
    std::int64_t _droppedLogCount = 0;                 // locked
    int _currentLogIndex = -1;                         // locked
    std::vector<int> _filteredLogIndices;              // locked
    bool _needRefreshFilter = true;                    // locked
    int _lastLogCount = 0;                             // locked
    bool _autoScrollToBottom = true;                   // locked
    bool _needScrollToBottom = false;                  // locked
    engine::Color _fpsColor = engine::Color::white();  // locked

    // Kind toggles and search text of the console list (main thread).
    bool _showInfoLog = true;
    bool _showWarningLog = true;
    bool _showErrorLog = true;
    bool _showFatalLog = true;
    std::string _activeLogSearchText;
    bool _lastShowInfoLog = true;
    bool _lastShowWarningLog = true;
    bool _lastShowErrorLog = true;
    bool _lastShowFatalLog = true;
    std::string _lastActiveLogSearchText;

private:
    void TrimCachedLogsIfNeeded();     // _logLock held
    void RefreshFilteredLogsLocked();  // _logLock held
    void EmptyStoreLocked();           // _logLock held
    std::chrono::system_clock::time_point Now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }

    Clock clock_;
    std::uint64_t handlerId_ = 0;
};

// Local-time formatting shared by entries and dumps (strftime patterns).
std::string FormatLocalTime(std::chrono::system_clock::time_point t, const char* pattern);

}  // namespace Assets::Common::Tool
