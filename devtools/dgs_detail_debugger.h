#pragma once
// The shooting games' "DEBUGGER" overlay: a log console fed by the main-thread log event, a frame
// rate, and information tabs. This holds its state, capture and frame counting; the window itself
// is drawn by the overlay's GUI pass.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace hall {

class DGS_DetailDebugger : public engine::Behaviour {
public:
    struct LogData {
        std::string time;  // "HH:mm:ss"
        std::string type;  // "Info", "Warning", "Error" or "Fatal"
        std::string message;
        std::string stackTrace;
    };
    enum class DebugType { Console = 0, Memory = 1, System = 2, Screen = 3, Quality = 4, Environment = 5 };

    // The list keeps the newest messages; older ones are dropped so a long session stays bounded.
    static constexpr std::size_t MAX_LOG_COUNT = 1200;

    static engine::Ref<DGS_DetailDebugger> Instance;

    // Script-visible, write only: true also subscribes the log handler once more (each true adds
    // a subscription; false removes none).
    void set_allowDebugging(bool value);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void HandleLog(const std::string& condition, const std::string& stackTrace, engine::LogType type);
    // The console tab's "Clear".
    void Clear();
    // Whether the console tab lists this message under the current filters.
    bool IsShown(const LogData& log) const;
    std::size_t subscriptionCount() const { return subscriptions_.size(); }

    bool _allowDebugging = false;
    DebugType _debugType = DebugType::Console;
    std::deque<LogData> _logInformations;
    int _currentLogIndex = -1;
    int _infoLogCount = 0;
    int _warningLogCount = 0;
    int _errorLogCount = 0;
    int _fatalLogCount = 0;
    bool _showInfoLog = true;
    bool _showWarningLog = true;
    bool _showErrorLog = true;
    bool _showFatalLog = true;
    engine::Vector2 _scrollLogView{};
    engine::Vector2 _scrollCurrentLogView{};
    engine::Vector2 _scrollSystemView{};
    bool _expansion = false;
    engine::Rect _windowRect{0, 0, 100, 60};
    int _fps = 0;
    engine::Color _fpsColor = engine::Color::white();
    int _frameNumber = 0;
    float _lastShowFPSTime = 0;

private:
    std::vector<std::uint64_t> subscriptions_;
};

}  // namespace hall
