/*
 * Collects log messages into a bounded list with a counter per kind, and measures the frame rate.
 * Turning debugging on subscribes a handler that passes each message to HandleLog, which stores it
 * and updates the counters and the colour. OnDestroy removes the subscriptions collected on the
 * way.
 */
#include "devtools/dgs_detail_debugger.h"

#include "devtools/debug_view.h"
#include "engine/core/time.h"

namespace hall {

engine::Ref<DGS_DetailDebugger> DGS_DetailDebugger::Instance;

void DGS_DetailDebugger::Awake() { Instance = engine::Ref<DGS_DetailDebugger>(this); }

void DGS_DetailDebugger::set_allowDebugging(bool value) {
    _allowDebugging = value;
    if (!value) return;
    // The handler holds a Ref and tests it on each message, so one that arrives once the Ref
    // yields null is ignored.
    engine::Ref<DGS_DetailDebugger> self(this);
    subscriptions_.push_back(engine::Debug::AddMainThreadHandler(
        [self](const std::string& message, const std::string& stackTrace, engine::LogType type) {
            if (auto* debugger = self.get()) debugger->HandleLog(message, stackTrace, type);
        }));
}

void DGS_DetailDebugger::OnDestroy() {
    for (std::uint64_t id : subscriptions_) engine::Debug::RemoveHandler(id);
    subscriptions_.clear();
}

void DGS_DetailDebugger::HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type) {
    std::string kind;
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            kind = "Error";
            ++_errorLogCount;
            break;
        case engine::LogType::Assert:
            kind = "Fatal";
            ++_fatalLogCount;
            break;
        case engine::LogType::Warning:
            kind = "Warning";
            ++_warningLogCount;
            break;
        case engine::LogType::Log:
            kind = "Info";
            ++_infoLogCount;
            break;
    }
    _logInformations.push_back({Assets::Common::Tool::FormatLocalTime(std::chrono::system_clock::now(), "%H:%M:%S"),
                                kind, condition, stackTrace});
    // Each call adds one entry, so removing one is enough to get back to the limit. The counters
    // aren't lowered, so they cover everything since the last Clear.
    if (_logInformations.size() > MAX_LOG_COUNT) {
        _logInformations.pop_front();
        if (_currentLogIndex >= 0) --_currentLogIndex;  // the same message, or -1 when it was dropped
    }
    // The error test comes second so that red wins over yellow. The colour stays until Clear, even
    // after the message has left the list.
    if (_warningLogCount > 0) _fpsColor = {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    if (_errorLogCount > 0) _fpsColor = {1.0f, 0.0f, 0.0f, 1.0f};
}

void DGS_DetailDebugger::Clear() {
    _logInformations.clear();
    _infoLogCount = _warningLogCount = _errorLogCount = _fatalLogCount = 0;
    _currentLogIndex = -1;
    _fpsColor = engine::Color::white();
}

// These names must match the kinds set in HandleLog; any other kind is hidden.
bool DGS_DetailDebugger::IsShown(const LogData& log) const {
    if (log.type == "Info") return _showInfoLog;
    if (log.type == "Warning") return _showWarningLog;
    if (log.type == "Error") return _showErrorLog;
    if (log.type == "Fatal") return _showFatalLog;
    return false;
}

void DGS_DetailDebugger::Update() {
    if (!_allowDebugging) return;
    ++_frameNumber;
    const float now = engine::Time::realtimeSinceStartup();
    const float elapsed = now - _lastShowFPSTime;
    if (elapsed >= 1.0f) {
        // Dividing by the measured time corrects for a late update: 90 frames in 1.5 seconds give
        // 60.
        _fps = static_cast<int>(static_cast<float>(_frameNumber) / elapsed);
        _frameNumber = 0;
        _lastShowFPSTime = now;
    }
}

}  // namespace hall
