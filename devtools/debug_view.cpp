/*
 * Captures engine log messages into a bounded store and serves filtered, selected and copied views
 * of it. Awake registers a log handler and a GUI client; from then on LogHandler appends entries
 * from whichever thread logs, while the main thread refreshes the index list and reads details.
 * _logInformations and _cachedLogStrings run in parallel, so one index names the same message in
 * both, and changes to them happen under _logLock. OnDestroy unregisters both callbacks and then
 * drops the cached data.
 */
#include "devtools/debug_view.h"

#include <ctime>

#include "devtools/utf16_text.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/device/clipboard.h"
#include "engine/device/player_prefs.h"

namespace Assets::Common::Tool {

// Uses localtime_r because LogHandler calls this from several threads, and localtime shares a
// static buffer. strftime returns 0 when the text doesn't fit in 64 bytes, which gives an empty
// string.
std::string FormatLocalTime(std::chrono::system_clock::time_point t, const char* pattern) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&secs, &local);
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern, &local);
    return std::string(buf, n);
}

namespace {
bool g_enabledBySetting = false;
}  // namespace

bool DebugView::Allowed() {
#ifdef HALL_DEVELOPER_CONSOLE
    return true;
#else
    return g_enabledBySetting;
#endif
}

// Awake reads the setting once, so turning it on later doesn't start a component that has already
// woken up.
void DebugView::SetEnabledBySetting(bool on) { g_enabledBySetting = on; }

DebugView::DebugView() = default;
DebugView::~DebugView() = default;

void DebugView::Awake() {
    // Leaves both registration ids at 0, which OnDestroy takes as nothing to remove.
    if (!Allowed()) return;
    IsDebug = true;
    // Without a stored value the index is 2, a font size of 16. The clamp keeps the array access
    // in range: a stored 12 becomes 7, which is size 32.
    _fontSizeIndex = std::clamp(engine::PlayerPrefs::GetInt(kFontSizeKey, 2), 0, 7);
    _fontSize = FONT_SIZE_OPTIONS[_fontSizeIndex];
    SetSize(engine::Screen::width(), engine::Screen::height());
    if (gameObject()) engine::DontDestroyOnLoad(gameObject());
    // The notification may still be calling on another thread while this component goes away;
    // the weak handle keeps the component alive for a call in flight and skips it afterwards.
    std::weak_ptr<engine::Object> weak = weak_from_this();
    handlerId_ = engine::Debug::AddThreadedHandler(
        [weak](const std::string& message, const std::string& stackTrace, engine::LogType type) {
            if (auto self = weak.lock()) static_cast<DebugView*>(self.get())->LogHandler(message, stackTrace, type);
        });
    guiClientId_ = engine::GuiHost::AddClient([weak] {
        if (auto self = weak.lock(); self && self->alive()) static_cast<DebugView*>(self.get())->OnGUI();
    });
    engine::GuiHost::EnsureFrameHook();
}

void DebugView::OnDestroy() {
    // Unregistering comes before the release below so that later messages don't refill the emptied
    // store. Zeroing the ids makes a second call skip the removal.
    if (handlerId_ != 0) engine::Debug::RemoveHandler(handlerId_);
    handlerId_ = 0;
    if (guiClientId_ != 0) engine::GuiHost::RemoveClient(guiClientId_);
    guiClientId_ = 0;
    ReleaseDebugViewCaches();
}

// The limit counts UTF-16 units and the marker comes on top of it: 5000 ASCII letters with a limit
// of 4096 give 4096 letters plus the marker. A negative limit means no cut.
std::string DebugView::TrimLogText(const std::string& text, int maxChars) {
    if (text.empty() || maxChars < 0) return text;
    const auto limit = static_cast<std::size_t>(maxChars);
    // Each UTF-16 unit takes at least one byte, so short texts need no counting.
    if (text.size() <= limit || Utf16Length(text) <= limit) return text;
    std::string cut(Utf16Prefix(text, limit));
    cut += "\n... [DebugView truncated]";
    return cut;
}

std::string DebugView::KindName(engine::LogType type) {
    switch (type) {
        case engine::LogType::Error: return "Error";
        case engine::LogType::Assert: return "Fatal";
        case engine::LogType::Warning: return "Warning";
        case engine::LogType::Log: return "Info";
        case engine::LogType::Exception: return "Error";
    }
    return "";
}

void DebugView::LogHandler(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    // Formatting and cutting happen outside the lock.
    LogData entry{FormatLocalTime(Now(), "%H:%M:%S"), KindName(type), TrimLogText(condition, MAX_LOG_MESSAGE_CHARS),
                  TrimLogText(stackTrace, MAX_STACK_TRACE_CHARS)};
    // Built before the entry is moved into the store, since the move empties its strings.
    std::string line = "[" + entry.type + "] [" + entry.time + "] " + entry.message;

    std::lock_guard lock(_logLock);
    if (entry.type == "Fatal") {
        ++_fatalLogCount;
    } else if (entry.type == "Error") {
        ++_errorLogCount;
    } else if (entry.type == "Warning") {
        ++_warningLogCount;
    } else {
        ++_infoLogCount;
    }
    _logInformations.push_back(std::move(entry));
    _cachedLogStrings.push_back(std::move(line));
    // Has to follow both appends, so that the two deques are cut by the same amount and stay
    // aligned.
    TrimCachedLogsIfNeeded();
    _needRefreshFilter = true;
    if (_autoScrollToBottom) _needScrollToBottom = true;
    // Red is set after yellow, so errors win over warnings. The counts don't shrink when old
    // entries are trimmed, so the colour lasts until ClearLogs.
    if (_warningLogCount > 0) _fpsColor = {1.0f, 0.92f, 0.016f, 1.0f};  // yellow
    if (_errorLogCount > 0) _fpsColor = {1.0f, 0.0f, 0.0f, 1.0f};       // red
}

// Drops the oldest entries beyond MAX_CACHED_LOGS. With 1201 entries the excess is 1: a selected
// index 5 becomes 4 and still names the same message, while a selected 0 becomes -1 because its
// entry is gone.
void DebugView::TrimCachedLogsIfNeeded() {
    const auto excess = static_cast<std::int64_t>(_logInformations.size()) - MAX_CACHED_LOGS;
    if (excess <= 0) return;
    const auto n = static_cast<std::size_t>(excess);
    _logInformations.erase(_logInformations.begin(), _logInformations.begin() + static_cast<std::ptrdiff_t>(n));
    const std::size_t lines = std::min(n, _cachedLogStrings.size());
    _cachedLogStrings.erase(_cachedLogStrings.begin(), _cachedLogStrings.begin() + static_cast<std::ptrdiff_t>(lines));
    _droppedLogCount += excess;
    if (_currentLogIndex >= 0) {
        _currentLogIndex = _currentLogIndex < excess ? -1 : _currentLogIndex - static_cast<int>(excess);
    }
    // The old indices would now point at shifted entries. A last count of -1 can't equal a real
    // size, so the next check recomputes the list.
    _filteredLogIndices.clear();
    _lastLogCount = -1;
}

void DebugView::RefreshFilteredLogsLocked() {
    _filteredLogIndices.clear();
    const bool searching = !_activeLogSearchText.empty();
    for (std::size_t i = 0; i < _logInformations.size(); ++i) {
        const LogData& entry = _logInformations[i];
        bool shown;
        if (entry.type == "Fatal") {
            shown = _showFatalLog;
        } else if (entry.type == "Error") {
            shown = _showErrorLog;
        } else if (entry.type == "Info") {
            shown = _showInfoLog;
        } else if (entry.type == "Warning") {
            shown = _showWarningLog;
        } else {
            shown = false;
        }
        if (!shown) continue;
        if (searching) {
            static const std::string kNoLine;
            // The display line holds kind and time as well, so a search for 12:30 can match on the
            // time of arrival.
            const std::string& line = i < _cachedLogStrings.size() ? _cachedLogStrings[i] : kNoLine;
            if (!ContainsIgnoreCase(line, _activeLogSearchText) &&
                !ContainsIgnoreCase(entry.stackTrace, _activeLogSearchText)) {
                continue;
            }
        }
        _filteredLogIndices.push_back(static_cast<int>(i));
    }
}

// Recomputes without recording the toggles, search text or count, so a later
// RefreshFilteredLogsIfNeeded may still recompute.
void DebugView::RefreshFilteredLogs() {
    std::lock_guard lock(_logLock);
    RefreshFilteredLogsLocked();
}

bool DebugView::RefreshFilteredLogsIfNeeded() {
    std::lock_guard lock(_logLock);
    const int count = static_cast<int>(_logInformations.size());
    // The count alone isn't enough: in a full store it stays at 1200 while entries are replaced.
    // _needRefreshFilter covers that case.
    const bool needed = _needRefreshFilter || _showInfoLog != _lastShowInfoLog ||
                        _showWarningLog != _lastShowWarningLog || _showErrorLog != _lastShowErrorLog ||
                        _showFatalLog != _lastShowFatalLog || count != _lastLogCount ||
                        _lastActiveLogSearchText != _activeLogSearchText;
    if (!needed) return false;
    RefreshFilteredLogsLocked();
    _lastLogCount = count;
    _lastShowInfoLog = _showInfoLog;
    _lastShowWarningLog = _showWarningLog;
    _lastShowErrorLog = _showErrorLog;
    _lastShowFatalLog = _showFatalLog;
    _lastActiveLogSearchText = _activeLogSearchText;
    _needRefreshFilter = false;
    return true;
}

// Returns a copy, so the caller can use it unlocked while other threads trim the store. The
// separator makes the text of a valid selection non-empty, so an empty result means nothing is
// selected.
std::string DebugView::GetCurrentLogDetailSnapshot() {
    std::lock_guard lock(_logLock);
    if (_currentLogIndex < 0 || _currentLogIndex >= static_cast<int>(_logInformations.size())) return "";
    const LogData& entry = _logInformations[static_cast<std::size_t>(_currentLogIndex)];
    return entry.message + "\r\n\r\n" + entry.stackTrace;
}

void DebugView::CopyCurrentLogToClipboard() {
    // The lock is already released when Debug::Log runs below. Logging under it would re-enter
    // LogHandler on this thread and deadlock, as std::mutex isn't recursive.
    const std::string detail = GetCurrentLogDetailSnapshot();
    if (detail.empty()) return;
    engine::Clipboard::SetText(detail);
    engine::Debug::Log("DebugView 已复制选中日志");
}

void DebugView::SelectLog(int index) {
    std::lock_guard lock(_logLock);
    _currentLogIndex = index >= 0 && index < static_cast<int>(_logInformations.size()) ? index : -1;
}

// Empties the three containers together so that no filtered index outlives its entry. Counters and
// selection are left to the caller.
void DebugView::EmptyStoreLocked() {
    _logInformations.clear();
    _cachedLogStrings.clear();
    _filteredLogIndices.clear();
}

void DebugView::ClearLogs() {
    std::lock_guard lock(_logLock);
    EmptyStoreLocked();
    _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
    _droppedLogCount = 0;
    _currentLogIndex = -1;
    _lastLogCount = 0;
    _fpsColor = engine::Color::white();
    // Makes the next check recompute even though the last count of 0 already matches the empty
    // store.
    _needRefreshFilter = true;
}

void DebugView::ReleaseDebugViewCaches() {
    {
        // The lock covers just the shared store; the members cleared after this block belong to
        // the main thread.
        std::lock_guard lock(_logLock);
        EmptyStoreLocked();
    }
    _visibleLogIndices.clear();
    _visibleLogTypes.clear();
    _visibleLogTexts.clear();
    _visibleLogYs.clear();
    _inputEditorValue.clear();
    _inputEditorCommittedValue.clear();
    _inputEditorControlName.clear();
    _inputEditorCommittedControlName.clear();
    _inputEditorConsumedControlName.clear();
    DestroyInputEditorUI();
    _inputEditorActive = false;
    DestroyInputEditorEventSystem();
    _logSearchInput.clear();
    _activeLogSearchText.clear();
    _lastActiveLogSearchText.clear();
    _luaExecScript.clear();
    _luaExecResult.clear();
    _dynamicConfigs.clear();
}

}  // namespace Assets::Common::Tool
