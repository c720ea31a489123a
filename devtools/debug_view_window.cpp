// The console's window: size states, styles, the tab bar and the console tab with its list.
#include <cfloat>
#include <cmath>

#include "devtools/debug_view.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/device/player_prefs.h"

namespace Assets::Common::Tool {
namespace {

using engine::GUI;
using engine::GUILayout;

const engine::Color kWhite = engine::Color::white();
const engine::Color kGray{0.5f, 0.5f, 0.5f, 1};
const engine::Color kCyan{0, 1, 1, 1};
const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};
const engine::Color kRed{1, 0, 0, 1};

// The position in this array is cast to DebugType when a tab button is clicked, so the order has
// to follow that enum's values. The loop that draws the buttons runs to a literal 8, which must
// match the number of names.
constexpr const char* kTabNames[] = {"Console", "Memory",      "Performance", "System",
                                     "Screen",  "Environment", "LuaConfig",   "LuaExec"};

// Blank input returns an empty string before the subtraction below can use npos. For " ab " the
// bounds are b = 1 and e = 2, which keeps two characters.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r\n\v\f");
    return s.substr(b, e - b + 1);
}

// A kind that matches none of these names, such as "Info", falls through to white.
engine::Color KindColor(const std::string& kind) {
    if (kind == "Fatal" || kind == "Error") return kRed;
    if (kind == "Warning") return kYellow;
    return kWhite;
}

}  // namespace

// Works out which list rows to build for a scroll position, touching no members. Only the newest
// MAX_DISPLAY_LOGS entries get rows; when some are left out, row 0 becomes a notice. With
// MAX_DISPLAY_LOGS + 5 entries, omitted is 5 and rows is MAX_DISPLAY_LOGS + 1. The result is the
// half-open range first to last.
VisibleRowWindow DebugView::ComputeVisibleRows(int filteredCount, float scrollY, float rowHeight, float listHeight) {
    VisibleRowWindow w;
    const int n = std::max(0, filteredCount);
    w.omitted = std::max(0, n - MAX_DISPLAY_LOGS);
    w.notice = w.omitted > 0;
    w.rows = n - w.omitted + (w.notice ? 1 : 0);
    // A zero or negative row height would break the divisions below, so it counts as 1.
    const float r = rowHeight > 0 ? rowHeight : 1;
    const float maxY = r * static_cast<float>(std::max(0, w.rows - 1));
    // NaN passes through std::clamp unchanged and can't be converted to int, so it is replaced
    // first. The clamp also brings the FLT_MAX that DrawLogList stores for "go to the bottom" down
    // to the last row.
    w.scrollY = std::isnan(scrollY) ? 0 : std::clamp(scrollY, 0.0f, maxY);
    w.first = std::max(0, static_cast<int>(std::floor(w.scrollY / r)) - LOG_RENDER_BUFFER_ROWS);
    const int inView = std::max(0, static_cast<int>(std::ceil(listHeight / r)));
    // The 8 extra rows are counted from first, which has already been moved up by
    // LOG_RENDER_BUFFER_ROWS. Raising that constant therefore takes rows away from the margin
    // below the view.
    w.last = std::min(w.rows, w.first + inView + 8);
    return w;
}

// After 75 pixels are set aside, the list gets two thirds of the height and the detail pane one
// third: 1080 gives 670 and 335. The shrunk height of 60 gives -10 and -5, which ShrinkGUIWindow
// never reads.
void DebugView::SetSize(int width, int height) {
    _windowWidth = width;
    _windowHeight = height;
    _logHeight = 2 * (height - 75) / 3;
    _logDetailHeight = (height - 75) / 3;
}

// The clamp requires FONT_SIZE_OPTIONS to have at least eight entries. Clearing the flag makes
// InitStyles rebuild at the next OnGUI, so the current pass finishes with the old styles.
void DebugView::SetFontSizeIndex(int index) {
    _fontSizeIndex = std::clamp(index, 0, 7);
    _fontSize = FONT_SIZE_OPTIONS[_fontSizeIndex];
    _stylesInitialized = false;
    engine::PlayerPrefs::SetInt(kFontSizeKey, _fontSizeIndex);
}

void DebugView::InitStyles() {
    // Comparing the font size as well catches a _fontSize that changed without the flag being
    // cleared.
    if (_stylesInitialized && _labelStyle.fontSize == _fontSize) return;
    const engine::GUISkin& skin = GUI::skin();
    // Each style is a copy, so changing its size or wrapping leaves the shared skin as it was.
    auto copy = [this](const engine::GUIStyle& from) {
        engine::GUIStyle s = from;
        s.fontSize = _fontSize;
        return s;
    };
    _labelStyle = copy(skin.label);
    _labelStyle.wordWrap = true;
    _buttonStyle = copy(skin.button);
    _toggleStyle = copy(skin.toggle);
    // Log rows are drawn with this style at a fixed height. Wrapped text would run into the next
    // row, so long messages are cut instead.
    _toggleStyle.wordWrap = false;
    _toggleStyle.clipping = engine::TextClipping::Clip;
    _textFieldStyle = copy(skin.textField);
    _textFieldStyle.wordWrap = false;
    _textFieldStyle.clipping = engine::TextClipping::Clip;
    _textAreaStyle = copy(skin.textArea);
    _textAreaStyle.wordWrap = true;
    _textAreaNoWrapStyle = copy(skin.textArea);
    _textAreaNoWrapStyle.wordWrap = false;
    _textAreaNoWrapStyle.clipping = engine::TextClipping::Clip;
    _boxStyle = copy(skin.box);
    _stylesInitialized = true;
}

void DebugView::Update() {
    if (!IsDebug) return;
    // OnGUI draws nothing while the input editor is open, so its keys are handled from here.
    if (_inputEditorActive) HandleInputEditorKeys();
    ++_frameNumber;
    const float now = engine::Time::realtimeSinceStartup();
    // The rate is averaged over at least one second of real time, so the game's time scale doesn't
    // affect it. 61 frames in 1.02 seconds give 59, as the cast truncates.
    if (now - _lastShowFPSTime >= 1.0f) {
        _fps = static_cast<int>(static_cast<float>(_frameNumber) / (now - _lastShowFPSTime));
        _frameNumber = 0;
        _lastShowFPSTime = now;
    }
}

void DebugView::OnGUI() {
    if (!IsDebug || _inputEditorActive) return;
    InitStyles();
    if (_expansion == 0) {
        SetSize(100, 60);
    } else {
        // The size is taken from the screen on every pass, so it follows a resolution change. On
        // 1920x1080 the three states give 960x540, 960x1080 and 1920x1080.
        const int w = engine::Screen::width(), h = engine::Screen::height();
        if (_expansion == 1) SetSize(w / 2, h / 2);
        if (_expansion == 2) SetSize(w / 2, h);
        if (_expansion == 3) SetSize(w, h);
    }
    _windowRect.width = static_cast<float>(_windowWidth);
    _windowRect.height = static_cast<float>(_windowHeight);
    // Only width and height were overwritten above. The returned rect carries the position after
    // dragging, and storing it keeps the window where it was moved.
    _windowRect = GUI::Window(
        0, _windowRect,
        [this](int id) {
            if (_expansion == 0)
                ShrinkGUIWindow(id);
            else
                ExpansionGUIWindow(id);
        },
        "DebugView");
}

void DebugView::ShrinkGUIWindow(int /*windowId*/) {
    GUI::DragWindow({0, 0, 10000, 20});
    {
        std::lock_guard lock(_logLock);
        GUI::contentColor = _fpsColor;
    }
    // This window is drawn only in state 0, so a click moves to state 1. The new size applies from
    // the next OnGUI pass.
    if (GUILayout::Button("FPS:" + std::to_string(_fps), GUI::skin().button,
                          {GUILayout::Width(80), GUILayout::Height(30)}))
        _expansion = (_expansion + 1) % 4;
    GUI::contentColor = kWhite;
}

void DebugView::ExpansionGUIWindow(int /*windowId*/) {
    GUI::DragWindow({0, 0, 10000, 20});
    const float rowH = static_cast<float>(GetScaledHeight(30));
    GUILayout::BeginHorizontal();
    {
        // The lock is released before the button is drawn, because the click handler below takes
        // _logLock again and a plain mutex would deadlock.
        std::lock_guard lock(_logLock);
        GUI::contentColor = _fpsColor;
    }
    if (GUILayout::Button("FPS:" + std::to_string(_fps), _buttonStyle, {GUILayout::Height(rowH)})) {
        _expansion = (_expansion + 1) % 4;
        std::lock_guard lock(_logLock);
        // Only this button resets the colour; the one in the shrunk window leaves it alone.
        _fpsColor = kWhite;
    }
    for (int t = 0; t < 8; ++t) {
        GUI::contentColor = static_cast<int>(_debugType) == t ? kGray : kWhite;
        if (GUILayout::Button(kTabNames[t], _buttonStyle, {GUILayout::Height(rowH)}))
            _debugType = static_cast<DebugType>(t);
    }
    GUI::contentColor = kCyan;
    // The button call must stay on the left of the &&. With the index test first, the button would
    // vanish from the row at the smallest size, and likewise "A+" at the largest.
    if (GUILayout::Button("A-", _buttonStyle, {GUILayout::Width(40), GUILayout::Height(rowH)}) && _fontSizeIndex > 0)
        SetFontSizeIndex(_fontSizeIndex - 1);
    GUILayout::Label(std::to_string(_fontSize), _labelStyle, {GUILayout::Width(30), GUILayout::Height(rowH)});
    if (GUILayout::Button("A+", _buttonStyle, {GUILayout::Width(40), GUILayout::Height(rowH)}) && _fontSizeIndex < 7)
        SetFontSizeIndex(_fontSizeIndex + 1);
    GUI::contentColor = kWhite;
    GUILayout::EndHorizontal();

    // A tab click above has already changed _debugType, so the new tab is drawn in the same pass.
    switch (_debugType) {
        case DebugType::Console: DrawConsoleTab(); break;
        case DebugType::Memory: DrawMemoryTab(); break;
        case DebugType::Performance: DrawPerformanceTab(); break;
        case DebugType::System: DrawSystemTab(); break;
        case DebugType::Screen: DrawScreenTab(); break;
        case DebugType::Environment: DrawEnvironmentTab(); break;
        case DebugType::LuaConfig: DrawLuaConfigTab(); break;
        case DebugType::LuaExec: DrawLuaExecutorTab(); break;
    }
}

void DebugView::DrawConsoleTab() {
    const float rowH = static_cast<float>(GetScaledHeight(30));
    bool autoBottom;
    std::int64_t info, warning, error, fatal, dropped;
    {
        // The counters are copied together under the lock, and everything after this draws from
        // the copies without holding it.
        std::lock_guard lock(_logLock);
        autoBottom = _autoScrollToBottom;
        info = _infoLogCount;
        warning = _warningLogCount;
        error = _errorLogCount;
        fatal = _fatalLogCount;
        dropped = _droppedLogCount;
    }

    GUILayout::BeginHorizontal();
    if (GUILayout::Button("清除日志", _buttonStyle)) {
        ClearLogs();
        // Clearing also shrinks the window, but the rest of this pass still uses the expanded
        // heights.
        _expansion = 0;
    }
    if (GUILayout::Button("保存日志", _buttonStyle)) SaveLogToFile();
    if (GUILayout::Button("复制选中日志", _buttonStyle)) CopyCurrentLogToClipboard();
    auto kindToggle = [this](bool value, const std::string& text) {
        GUI::contentColor = value ? kWhite : kGray;
        return GUILayout::Toggle(value, text, _toggleStyle);
    };
    // The flag is written only when the user changed it. Writing it back every pass could
    // overwrite a value set elsewhere since the snapshot.
    if (const bool v = kindToggle(autoBottom, "AutoBottom"); v != autoBottom) {
        std::lock_guard lock(_logLock);
        _autoScrollToBottom = v;
    }
    _showInfoLog = kindToggle(_showInfoLog, "Debug/Info [" + std::to_string(info) + "]");
    _showWarningLog = kindToggle(_showWarningLog, "Warning [" + std::to_string(warning) + "]");
    _showErrorLog = kindToggle(_showErrorLog, "Error [" + std::to_string(error) + "]");
    _showFatalLog = kindToggle(_showFatalLog, "Fatal [" + std::to_string(fatal) + "]");
    GUI::contentColor = kWhite;
    GUILayout::EndHorizontal();

    GUILayout::BeginHorizontal();
    // The width grows with the font so the text still fits: it stays at 65 up to size 13 and is
    // 100 at size 20.
    GUILayout::Label("Search:", _labelStyle, {GUILayout::Width(static_cast<float>(std::max(65, 5 * _fontSize)))});
    _logSearchInput = DrawNamedTextField("ConsoleSearch", _logSearchInput, {GUILayout::Height(rowH)});
    // The name must be the same one passed to DrawNamedTextField. Typing alone doesn't change the
    // filter; the text becomes active on a commit or a click on the search button.
    const bool committed = WasInputEditorCommitted("ConsoleSearch");
    const float buttonW = static_cast<float>(std::max(70, 4 * _fontSize));
    const bool search = GUILayout::Button("搜索", _buttonStyle, {GUILayout::Width(buttonW)});
    if (committed || search) {
        _activeLogSearchText = Trim(_logSearchInput);
        std::lock_guard lock(_logLock);
        _needRefreshFilter = true;
    }
    if (GUILayout::Button("清除", _buttonStyle, {GUILayout::Width(buttonW)})) {
        _logSearchInput.clear();
        _activeLogSearchText.clear();
        std::lock_guard lock(_logLock);
        _needRefreshFilter = true;
    }
    if (dropped > 0) {
        GUI::contentColor = kYellow;
        GUILayout::Label(
            "已丢弃最早 " + std::to_string(dropped) + " 条，仅缓存最近 " + std::to_string(MAX_CACHED_LOGS) + " 条",
            _labelStyle);
        GUI::contentColor = kWhite;
    }
    GUILayout::EndHorizontal();

    // This has to come before DrawLogList, which reads the filtered indices.
    RefreshFilteredLogsIfNeeded();
    DrawLogList();
}

// Works in two phases: the rows in view are copied into the _visible vectors under the lock, then
// drawn with the lock released, so SelectLog is called without it. The four vectors are parallel,
// and each row must be pushed to all of them.
void DebugView::DrawLogList() {
    const float listH = static_cast<float>(_logHeight);
    const engine::Rect area =
        GUILayout::GetRect(0, std::max(0.0f, listH), {GUILayout::ExpandWidth(true), GUILayout::Height(listH)});
    GUI::Box(area, "", _boxStyle);
    const float r = static_cast<float>(GetScaledHeight(30));

    int selected;
    VisibleRowWindow w;
    {
        // Only the rows in view are copied, so a full store costs a few dozen rows a pass.
        std::lock_guard lock(_logLock);
        _visibleLogIndices.clear();
        _visibleLogTypes.clear();
        _visibleLogTexts.clear();
        _visibleLogYs.clear();
        selected = _currentLogIndex;
        w = ComputeVisibleRows(static_cast<int>(_filteredLogIndices.size()), _scrollLogView.y, r, listH);
        for (int i = w.first; i < w.last; ++i) {
            if (w.notice && i == 0) {
                // An index of -1 marks the notice, which the drawing loop shows as a plain label
                // that can't be selected.
                _visibleLogIndices.push_back(-1);
                _visibleLogTypes.emplace_back("Warning");
                _visibleLogTexts.push_back("... 已省略 " + std::to_string(w.omitted) + " 条日志，仅显示最新 " +
                                           std::to_string(MAX_DISPLAY_LOGS) + " 条 ...");
                _visibleLogYs.push_back(0);
                continue;
            }
            // Skips the omitted entries and makes up for the notice row. With 5 omitted, row 1
            // maps to position 5, the oldest entry still shown; without a notice, row and position
            // are equal.
            const int pos = i + w.omitted - (w.notice ? 1 : 0);
            if (pos < 0 || pos >= static_cast<int>(_filteredLogIndices.size())) continue;
            const int index = _filteredLogIndices[static_cast<std::size_t>(pos)];
            // An index that no longer fits both stores is skipped. Since y comes from i, this
            // leaves a gap and doesn't shift the rows below.
            if (index < 0 || index >= static_cast<int>(_logInformations.size()) ||
                index >= static_cast<int>(_cachedLogStrings.size()))
                continue;
            _visibleLogIndices.push_back(index);
            _visibleLogTypes.push_back(_logInformations[static_cast<std::size_t>(index)].type);
            _visibleLogTexts.push_back(_cachedLogStrings[static_cast<std::size_t>(index)]);
            _visibleLogYs.push_back(r * static_cast<float>(i));
        }
    }

    const float contentW = std::max(1.0f, area.width - static_cast<float>(SCROLL_BAR_WIDTH));
    // The height covers all rows, not just those built, so the scroll bar reflects the whole list:
    // 1000 rows of 30 make 30000.
    const float contentH = std::max(listH, r * static_cast<float>(w.rows));
    _scrollLogView = GUI::BeginScrollView(area, _scrollLogView, {0, 0, contentW, contentH});
    for (std::size_t k = 0; k < _visibleLogIndices.size(); ++k) {
        GUI::contentColor = KindColor(_visibleLogTypes[k]);
        const engine::Rect row{0, _visibleLogYs[k], contentW, r};
        const int index = _visibleLogIndices[k];
        if (index < 0) {
            GUI::Label(row, _visibleLogTexts[k], _labelStyle);
            continue;
        }
        const bool on = index == selected;
        // Only a change from off to on selects, so clicking the selected row again keeps it
        // selected.
        if (GUI::Toggle(row, on, _visibleLogTexts[k], _toggleStyle) && !on) SelectLog(index);
    }
    GUI::EndScrollView();
    GUI::contentColor = kWhite;

    // This runs after BeginScrollView, whose return value would otherwise overwrite the new
    // position.
    if (engine::Event::current().type == engine::EventType::Repaint) {
        std::lock_guard lock(_logLock);
        if (_needScrollToBottom) {
            _scrollLogView.y = FLT_MAX;
            _needScrollToBottom = false;
        }
    }
    GUI::skin().verticalScrollbar.fixedWidth = SCROLL_BAR_WIDTH;
    GUI::skin().verticalScrollbarThumb.fixedWidth = SCROLL_BAR_WIDTH;

    _scrollCurrentLogView = GUILayout::BeginScrollView(_scrollCurrentLogView, GUI::skin().box,
                                                       {GUILayout::Height(static_cast<float>(_logDetailHeight))});
    // The returned text is ignored, so typing in the area doesn't alter the log.
    GUILayout::TextArea(GetCurrentLogDetailSnapshot(), _textAreaNoWrapStyle);
    GUILayout::EndScrollView();
}

}  // namespace Assets::Common::Tool
