#pragma once
// The developer console. Its log side keeps every engine log message, from any thread, in a
// bounded store with per-kind counts, a drop count, a selection, a filtered index list, a detail
// text, a clipboard copy and a dump file. Its window (debug_view_window.cpp) is drawn with the
// immediate-mode GUI and touches the store only through the operations here or under _logLock;
// text input goes through a retained-UI editor overlay (debug_view_editor.cpp); the other tabs
// are the information panes (debug_view_info.cpp) and the two script tabs
// (debug_view_lua_config.cpp, debug_view_lua_exec.cpp).
#include <algorithm>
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
#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/imgui/gui.h"

namespace engine {
class GameObject;
namespace ui {
class InputField;
}
}  // namespace engine

namespace Assets::Common::Tool {

// One captured message, stored by value.
struct LogData {
    std::string time;        // "HH:mm:ss", local time of arrival
    std::string type;        // "Info", "Warning", "Error", "Fatal" (empty for an unknown kind)
    std::string message;     // cut to MAX_LOG_MESSAGE_CHARS units plus the cut marker
    std::string stackTrace;  // cut to MAX_STACK_TRACE_CHARS units plus the cut marker; may be empty
};

// Which rows of the console list a pass draws: at most MAX_DISPLAY_LOGS of the newest filtered
// entries, plus a notice row when older ones are left out, and of those only the rows in view
// with a few above and below.
struct VisibleRowWindow {
    int omitted = 0;  // filtered entries left out of the list
    int rows = 0;     // rows of the list, the notice row included
    bool notice = false;
    float scrollY = 0;  // the scroll position used, clamped
    int first = 0;      // first row drawn
    int last = 0;       // one past the last row drawn
};

class DebugView : public engine::Behaviour {
public:
    static constexpr int MAX_CACHED_LOGS = 1200;
    static constexpr int MAX_LOG_MESSAGE_CHARS = 4096;
    static constexpr int MAX_STACK_TRACE_CHARS = 8192;
    static constexpr int FONT_SIZE_OPTIONS[8] = {12, 14, 16, 18, 20, 24, 28, 32};
    static constexpr int MAX_DISPLAY_LOGS = 300;
    static constexpr int LOG_RENDER_BUFFER_ROWS = 4;
    static constexpr int SCROLL_BAR_WIDTH = 80;
    static constexpr int MAX_INPUT_PREVIEW_CHARS = 120;
    static constexpr float MEMORY_REFRESH_INTERVAL = 1.0f;
    static constexpr const char* kFontSizeKey = "DebugView_FontSizeIndex";

    enum class DebugType { Console = 0, Memory, Performance, System, Screen, Environment, LuaConfig, LuaExec };

    // An extension item of the scripts' debug configuration.
    struct DynamicConfigItem {
        std::string key;
        std::string label;
        std::string type;  // "toggle", "select" or "input"
        std::string group;
        std::vector<std::string> options;
        int intValue = 0;
        std::string stringValue;
        std::string tip;
    };

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    DebugView();
    ~DebugView() override;

    // The console can change servers, simulate payments, run any script and wipe local data, so
    // it works only in developer builds or when a setting turns it on; otherwise the component
    // does nothing at all.
    static bool Allowed();
    static void SetEnabledBySetting(bool on);

    // Shows or hides the window; a hidden console keeps capturing.
    bool IsDebug = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // One GUI pass.
    void OnGUI();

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

    // --- window (list, tabs, styles) ---
    static VisibleRowWindow ComputeVisibleRows(int filteredCount, float scrollY, float rowHeight, float listHeight);
    void SetSize(int width, int height);
    int GetScaledHeight(int baseHeight) const { return std::max(baseHeight, _fontSize + 14); }
    void InitStyles();
    void ShrinkGUIWindow(int windowId);
    void ExpansionGUIWindow(int windowId);
    void DrawConsoleTab();
    void DrawLogList();
    // Sets the font-size index (clamped) and stores it.
    void SetFontSizeIndex(int index);

    DebugType _debugType = DebugType::Console;
    int _expansion = 0;
    engine::Rect _windowRect{0, 0, 100, 60};
    int _windowWidth = 0, _windowHeight = 0;
    int _logHeight = 0, _logDetailHeight = 0;
    int _fontSizeIndex = 2;
    int _fontSize = 16;
    engine::GUIStyle _labelStyle, _buttonStyle, _toggleStyle, _textFieldStyle, _textAreaStyle, _textAreaNoWrapStyle,
        _boxStyle;
    bool _stylesInitialized = false;
    int _fps = 0;
    int _frameNumber = 0;
    float _lastShowFPSTime = 0;
    engine::Vector2 _scrollLogView{};
    engine::Vector2 _scrollCurrentLogView{};
    std::string _logSearchInput;
    std::vector<int> _visibleLogIndices;
    std::vector<std::string> _visibleLogTypes;
    std::vector<std::string> _visibleLogTexts;
    std::vector<float> _visibleLogYs;

    // --- text editor overlay ---
    std::string DrawNamedTextField(const std::string& controlName, const std::string& value,
                                   engine::GUILayoutOptions options = {});
    std::string DrawNamedTextArea(const std::string& controlName, const std::string& value,
                                  const engine::GUIStyle* style = nullptr, engine::GUILayoutOptions options = {});
    bool WasInputEditorCommitted(const std::string& controlName);
    void OpenInputEditor(const std::string& controlName, const std::string& title, const std::string& value,
                         bool multiline);
    void CloseInputEditor(bool commit);
    static std::string GetInputPreview(const std::string& value);
    std::string ConsumeInputEditorValue(const std::string& controlName, const std::string& currentValue);
    void CreateInputEditorUI(bool multiline);
    void EnsureInputEventSystem();
    void DestroyInputEditorUI();
    void DestroyInputEditorEventSystem();
    // The editor's keys, once a frame while it is open.
    void HandleInputEditorKeys();

    bool _inputEditorActive = false;
    std::string _inputEditorControlName;
    std::string _inputEditorTitle;
    std::string _inputEditorValue;
    std::string _inputEditorCommittedControlName;
    std::string _inputEditorCommittedValue;
    std::string _inputEditorConsumedControlName;
    engine::Ref<engine::GameObject> _inputEditorRoot;
    engine::Ref<engine::ui::InputField> _inputEditorField;
    engine::Ref<engine::GameObject> _inputEditorEventSystem;

    // --- information panes ---
    bool CheckLuaInitialized();
    void RefreshMemoryInfoIfNeeded();
    // Deletes the local files of the two folders (the log dumps at their top level stay).
    void ClearLocalCache();
    void DrawMemoryTab();
    void DrawPerformanceTab();
    void DrawSystemTab();
    void DrawScreenTab();
    void DrawEnvironmentTab();
    static std::string FormatLuaMemory(double kilobytes);
    static std::string FormatFrameTime(int fps);
    static std::string FormatTargetFrameRate(int rate);

    std::string _memoryTotalReservedText, _memoryTotalAllocatedText, _memoryUnusedReservedText, _memoryManagedHeapText,
        _memoryManagedUsedText, _luaMemoryText;
    float _lastMemoryRefreshTime = -1;
    bool _luaInitialized = false;
    engine::Vector2 _scrollSystemView{};

    // --- script debug configuration ---
    void DrawLuaConfigTab();
    void LoadLuaConfig();
    void LoadDynamicConfigs();
    void DrawDynamicConfigs(float labelWidth, float inputWidth);
    bool SaveLuaConfigToLocal();
    void SaveDynamicConfigsToLua();
    void SaveLuaConfigOnly();
    void SaveAndSwitchAccount();
    void SaveAndRestartGame();
    void ResetLuaConfigToDefault();
    static std::string EscapeLuaString(const std::string& text);
    // Loads the active scene again by its name; the host sets it where scenes can be loaded.
    static inline std::function<void()> reloadActiveScene;
    // The save chunks as they are run (tests read them).
    std::string BuildSaveLuaConfigChunk() const;
    std::string BuildSaveDynamicConfigsChunk() const;

    bool _luaDebugMode = false;
    int _luaEnvState = 1, _luaLan = 1, _luaHallUpdate = 1, _luaGameUpdate = 1, _luaGuide = 1, _luaSkipCheckIp = 1,
        _luaTestPay = 1, _luaGameListEnv = 1, _luaResourceSplit = 1, _luaNetLog = 2;
    std::string _luaHallIP, _luaHttp, _luaGameHttp, _luaGameIP, _luaExtraAddress, _luaAccount, _luaHotFitVersion;
    std::vector<DynamicConfigItem> _dynamicConfigs;
    bool _luaConfigLoaded = false;
    bool _dynamicConfigsLoaded = false;
    bool _isProcessingButton = false;
    engine::Vector2 _scrollLuaConfigView{};

    // --- script execution ---
    void DrawLuaExecutorTab();
    void ExecuteLuaSnippet();
    void ReloadLuaModuleFromFile();
    void ReloadLuaModuleFromPastedScript();
    void SetLuaExecResult(const std::string& text);
    static std::string NormalizeLuaModulePath(const std::string& path);
    static std::string ToLuaLongString(const std::string& value);
    static std::string BuildLuaConfigCenterRefreshCode(bool enabled);
    // How long a pasted snippet may run before it is stopped and reported.
    static inline double snippetTimeLimitSeconds = 10.0;

    std::string _luaExecModulePath = "Model/Config/CSVExport/TaskSystem";
    std::string _luaExecScript;
    std::string _luaExecResult;
    bool _luaExecApplyCsvConfig = true;
    engine::Vector2 _scrollLuaExecutorView{};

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
    std::uint64_t guiClientId_ = 0;
};

// Local-time formatting shared by entries and dumps (strftime patterns).
std::string FormatLocalTime(std::chrono::system_clock::time_point t, const char* pattern);

}  // namespace Assets::Common::Tool
