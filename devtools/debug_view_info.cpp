// The console's information panes (memory, performance, system, screen, environment) and the
// clearing of local data.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "binding/exception.h"
#include "devtools/debug_log_environment.h"
#include "devtools/debug_view.h"
#include "devtools/debug_view_lua.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/device/player_prefs.h"
#include "engine/device/profiler.h"
#include "engine/device/system_info.h"
#include "engine/render/render_device.h"

namespace Assets::Common::Tool {
namespace {

using engine::GUI;
using engine::GUILayout;

const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};

// snprintf rounds the value and cuts the text to the buffer instead of overrunning it:
// Fixed(16.6667, 2) gives "16.67".
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Decimal megabytes, rounded down: 1,999,999 bytes show as 1MB. FormatLuaMemory() divides by 1024
// instead, so the two figures are not on the same scale.
std::string Mb(std::uint64_t bytes) { return std::to_string(bytes / 1000000ULL) + "MB"; }

// The host language the managed-heap figures and the collection stand for here.
constexpr const char* kHostLanguage = "C++";
constexpr const char* kStoreName = "PlayerPrefs";

// The environment's productName serves as the label in front of engineVersion; the project's own
// name is read from engine::Application.
std::string EngineName() { return CurrentDebugLogEnvironment().productName; }

}  // namespace

// Looks the state up again on each call, as the VM can open or close while the console lives; the
// member only keeps the latest answer.
bool DebugView::CheckLuaInitialized() {
    _luaInitialized = console_lua::CurrentState() != nullptr;
    return _luaInitialized;
}

// Takes the kilobytes that collectgarbage('count') reports: 2048 gives 2.00MB (2048KB).
std::string DebugView::FormatLuaMemory(double kilobytes) {
    return "Lua VM 内存：" + Fixed(kilobytes / 1024.0, 2) + "MB (" + Fixed(kilobytes, 0) + "KB)";
}

// The floor of 1 prevents a division by zero: 60 gives 16.67ms, 0 gives 1000.00ms.
std::string DebugView::FormatFrameTime(int fps) { return Fixed(1000.0 / std::max(fps, 1), 2) + "ms"; }

// Rates below 1 are shown as unlimited, which matches the -1 set by the performance pane's button.
std::string DebugView::FormatTargetFrameRate(int rate) { return rate < 1 ? "不限制" : std::to_string(rate); }

// Builds the texts of the memory pane and keeps them until MEMORY_REFRESH_INTERVAL has passed, so
// drawing does not query the profiler and run Lua on each pass. A negative last time counts as
// never refreshed and lets the call through at once.
void DebugView::RefreshMemoryInfoIfNeeded() {
    const float now = engine::Time::realtimeSinceStartup();
    if (_lastMemoryRefreshTime >= 0 && now - _lastMemoryRefreshTime < MEMORY_REFRESH_INTERVAL) return;
    _lastMemoryRefreshTime = now;
    const engine::MemoryFigures m = engine::Profiler::Memory();
    _memoryTotalReservedText = "总内存：" + Mb(m.totalReserved);
    _memoryTotalAllocatedText = "已占用内存：" + Mb(m.totalAllocated);
    _memoryUnusedReservedText = "空闲中内存：" + Mb(m.totalUnusedReserved);
    _memoryManagedHeapText = std::string("总") + kHostLanguage + "堆内存：" + Mb(m.monoHeapSize);
    _memoryManagedUsedText = std::string("已占用") + kHostLanguage + "堆内存：" + Mb(m.monoUsedSize);
    // Set before the early return, so a VM that has gone away does not leave its old figure on
    // screen.
    _luaMemoryText = "Lua VM 内存：未初始化";
    if (!CheckLuaInitialized()) return;
    try {
        // Run() returns nothing, so the count travels through a temporary global that is read back
        // and then removed. rawset bypasses any metatable on _G, such as one that rejects
        // undeclared names. An exception in these steps ends in the failure text.
        console_lua::Run("rawset(_G, '_DebugViewLuaMemory', collectgarbage('count'))");
        const lua::Value v = console_lua::Global("_DebugViewLuaMemory");
        console_lua::Run("rawset(_G, '_DebugViewLuaMemory', nil)");
        _luaMemoryText = v.IsNumber() ? FormatLuaMemory(v.AsNumber()) : "Lua VM 内存：获取失败";
    } catch (const std::exception&) {
        _luaMemoryText = "Lua VM 内存：获取失败";
    }
}

void DebugView::DrawMemoryTab() {
    RefreshMemoryInfoIfNeeded();
    GUILayout::Label("Memory Information", _labelStyle);
    GUILayout::BeginVertical(GUI::skin().box);
    for (const std::string* t : {&_memoryTotalReservedText, &_memoryTotalAllocatedText, &_memoryUnusedReservedText,
                                 &_memoryManagedHeapText, &_memoryManagedUsedText})
        GUILayout::Label(*t, _labelStyle);
    GUILayout::EndVertical();
    // Asked once here, so the Lua box and the collection button below agree within a pass. The
    // figure itself may lag, even after a collection, since it changes only when the refresh
    // interval has passed.
    const bool lua = CheckLuaInitialized();
    GUILayout::BeginVertical(GUI::skin().box);
    if (lua) {
        GUILayout::Label("=== Lua 内存 ===", _labelStyle);
        GUILayout::Label(_luaMemoryText, _labelStyle);
    } else {
        // contentColor stays in force for later controls, so it is put back to white right after
        // this label. The red backgroundColor in the environment pane is handled the same way.
        GUI::contentColor = kYellow;
        GUILayout::Label("Lua 尚未初始化", _labelStyle);
        GUI::contentColor = engine::Color::white();
    }
    GUILayout::EndVertical();
    GUILayout::BeginHorizontal();
    // Nothing is cached here that an unload could free; the button is kept for the layout.
    GUILayout::Button("卸载未使用的资源", _buttonStyle);
    GUILayout::EndHorizontal();
    GUILayout::BeginHorizontal();
    // A host without a collected heap has nothing to collect.
    GUILayout::Button(std::string(kHostLanguage) + "GC垃圾回收", _buttonStyle);
    GUILayout::EndHorizontal();
    if (lua) {
        GUILayout::BeginHorizontal();
        if (GUILayout::Button("Lua GC垃圾回收", _buttonStyle)) {
            try {
                console_lua::Run("collectgarbage('collect')");
                engine::Debug::Log("Lua GC 执行完成");
            } catch (const std::exception& e) {
                // LuaException has its own message(); other exceptions fall back to what().
                const auto* le = dynamic_cast<const lua::LuaException*>(&e);
                engine::Debug::LogError(std::string("Lua GC 执行失败: ") + (le ? le->message() : e.what()));
            }
        }
        GUILayout::EndHorizontal();
    }
}

void DebugView::DrawPerformanceTab() {
    GUILayout::Label("Performance Information", _labelStyle);
    GUILayout::BeginVertical(GUI::skin().box);
    GUILayout::Label("=== 渲染性能 ===", _labelStyle);
    GUILayout::Label("FPS：" + std::to_string(_fps), _labelStyle);
    GUILayout::Label("帧时间：" + FormatFrameTime(_fps), _labelStyle);
    GUI::contentColor = kYellow;
    GUILayout::Label("详细渲染统计仅在 Editor 中可用", _labelStyle);
    GUI::contentColor = engine::Color::white();
    GUILayout::EndVertical();
    GUILayout::BeginVertical(GUI::skin().box);
    GUILayout::Label("=== 屏幕信息 ===", _labelStyle);
    GUILayout::Label(
        "分辨率：" + std::to_string(engine::Screen::width()) + "x" + std::to_string(engine::Screen::height()),
        _labelStyle);
    GUILayout::Label("DPI：" + Fixed(engine::Screen::dpi(), 1), _labelStyle);
    GUILayout::Label("刷新率：" + std::to_string(engine::Screen::refreshRate()) + "Hz", _labelStyle);
    GUILayout::Label("目标帧率：" + FormatTargetFrameRate(engine::Application::targetFrameRate()), _labelStyle);
    GUILayout::EndVertical();
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("设置目标帧率: 30", _buttonStyle)) engine::Application::set_targetFrameRate(30);
    if (GUILayout::Button("设置目标帧率: 60", _buttonStyle)) engine::Application::set_targetFrameRate(60);
    if (GUILayout::Button("不限制帧率", _buttonStyle)) engine::Application::set_targetFrameRate(-1);
    GUILayout::EndHorizontal();
}

void DebugView::DrawSystemTab() {
    using engine::SystemInfo;
    GUILayout::Label("System Information", _labelStyle);
    _scrollSystemView = GUILayout::BeginScrollView(_scrollSystemView, GUI::skin().box);
    // Without a render device these strings stay as constructed, and the pane is still drawn.
    engine::RenderDevice::GraphicsStrings gpu;
    if (const engine::RenderDevice* device = engine::RenderDevice::current()) gpu = device->graphicsStrings();
    GUILayout::Label("操作系统：" + SystemInfo::operatingSystem(), _labelStyle);
    GUILayout::Label("系统内存：" + std::to_string(SystemInfo::systemMemorySize()) + "MB", _labelStyle);
    GUILayout::Label("处理器：" + SystemInfo::processorType(), _labelStyle);
    GUILayout::Label("处理器数量：" + std::to_string(SystemInfo::processorCount()), _labelStyle);
    GUILayout::Label("显卡：" + gpu.renderer, _labelStyle);
    GUILayout::Label("显卡类型：" + gpu.api, _labelStyle);
    GUILayout::Label("显存：0MB", _labelStyle);
    GUILayout::Label("显卡标识：0", _labelStyle);
    GUILayout::Label("显卡供应商：" + gpu.vendor, _labelStyle);
    GUILayout::Label("显卡供应商标识码：0", _labelStyle);
    GUILayout::Label("设备模式：" + SystemInfo::deviceModel(), _labelStyle);
    GUILayout::Label("设备名称：" + SystemInfo::deviceName(), _labelStyle);
    GUILayout::Label("设备类型：" + SystemInfo::deviceType(), _labelStyle);
    GUILayout::Label("设备标识：" + SystemInfo::deviceUniqueIdentifier(), _textFieldStyle);
    GUILayout::EndScrollView();
}

void DebugView::DrawScreenTab() {
    GUILayout::Label("Screen Information", _labelStyle);
    GUILayout::BeginVertical(GUI::skin().box);
    char dpi[32];
    // %g drops trailing zeros, so a DPI of 96 shows as 96 here and as 96.0 in the performance
    // pane.
    std::snprintf(dpi, sizeof dpi, "%g", static_cast<double>(engine::Screen::dpi()));
    GUILayout::Label(std::string("DPI：") + dpi, _labelStyle);
    const int w = engine::Screen::width(), h = engine::Screen::height();
    GUILayout::Label("分辨率：" + std::to_string(w) + " x " + std::to_string(h) + " @ " +
                         std::to_string(engine::Screen::refreshRate()) + "Hz",
                     _labelStyle);
    GUILayout::EndVertical();
    // w and h are passed back unchanged, so a press asks only for the other full-screen state.
    if (GUILayout::Button("全屏", _buttonStyle)) engine::Screen::SetResolution(w, h, !engine::Screen::fullScreen());
}

void DebugView::DrawEnvironmentTab() {
    const DebugLogEnvironment env = CurrentDebugLogEnvironment();
    GUILayout::Label("Environment Information", _labelStyle);
    GUILayout::BeginVertical(GUI::skin().box);
    GUILayout::Label("项目名称：" + engine::Application::productName(), _labelStyle);
    GUILayout::Label("项目ID：" + engine::Application::identifier(), _labelStyle);
    GUILayout::Label(EngineName() + "版本：" + env.engineVersion, _labelStyle);
    GUILayout::Label("公司名称：" + engine::Application::companyName(), _labelStyle);
    GUILayout::Label("项目版本：" + engine::Application::version(), _labelStyle);
    GUILayout::EndVertical();
    GUILayout::BeginHorizontal();
    // The button call comes first, so the control is drawn even without a game object;
    // gameObject() is tested only after a press.
    if (GUILayout::Button("关闭DebugView", _buttonStyle) && gameObject()) engine::Object::Destroy(gameObject());
    if (GUILayout::Button("退出程序", _buttonStyle)) engine::Application::Quit();
    GUILayout::EndHorizontal();
    GUILayout::Space(10);
    GUILayout::BeginVertical(GUI::skin().box);
    GUILayout::Label("=== 快速清除 ===", _labelStyle);
    GUILayout::EndVertical();
    GUILayout::BeginHorizontal();
    if (GUILayout::Button(std::string("清除") + kStoreName, _buttonStyle)) {
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::Save();
        engine::Debug::Log(std::string(kStoreName) + " 已清除");
    }
    GUILayout::EndHorizontal();
    GUILayout::BeginHorizontal();
    if (GUILayout::Button("清除本地缓存文件", _buttonStyle)) ClearLocalCache();
    GUILayout::EndHorizontal();
    GUILayout::BeginHorizontal();
    GUI::backgroundColor = {1, 0, 0, 1};
    if (GUILayout::Button("清除所有数据（慎用）", _buttonStyle)) {
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::Save();
        ClearLocalCache();
        engine::Debug::Log("所有本地数据已清除");
    }
    GUI::backgroundColor = engine::Color::white();
    GUILayout::EndHorizontal();
}

// Empties the persistent and temporary folders but keeps the folders themselves. A failure to
// remove one entry is held in its error_code and only leaves the count unchanged, so the remaining
// entries are still tried. An exception, for example from a folder that cannot be listed, ends the
// whole run and is logged.
void DebugView::ClearLocalCache() {
    namespace fs = std::filesystem;
    int deleted = 0;
    try {
        for (const std::string& folder :
             {engine::Application::persistentDataPath(), engine::Application::temporaryCachePath()}) {
            if (folder.empty()) continue;
            std::error_code ec;
            // The error_code overload turns a missing folder into a skip instead of an exception.
            if (!fs::is_directory(folder, ec)) continue;
            // The listing is finished before the first removal, because whether a
            // directory_iterator notices entries deleted while it runs is unspecified.
            std::vector<fs::directory_entry> entries;
            for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry);
            for (const auto& entry : entries) {
                std::error_code e;
                // A link is removed itself, never followed into what it points at.
                const bool dir = entry.is_directory(e) && !entry.is_symlink(e);
                if (dir) {
                    fs::remove_all(entry.path(), e);
                    // A whole tree counts as one: a folder with ten files adds 1. If part of it
                    // could not be removed it adds nothing, though some of its files may be gone.
                    if (!e) ++deleted;
                } else {
                    // Log dumps that SaveLogToFile() puts at the top level survive the clearing.
                    // rfind with position 0 can match only at the start, so DebugLog_x.txt is kept
                    // while old_DebugLog_x.txt is deleted. Folders take the branch above, so
                    // neither they nor the files inside them are exempt.
                    if (entry.path().filename().string().rfind("DebugLog_", 0) == 0) continue;
                    // remove() returns false without an error when the entry is already gone, so
                    // that case is not counted.
                    if (fs::remove(entry.path(), e) && !e) ++deleted;
                }
            }
        }
        engine::Debug::Log("本地缓存已清除，共删除 " + std::to_string(deleted) + " 个文件/文件夹");
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("清除缓存失败: ") + e.what());
    }
}

}  // namespace Assets::Common::Tool
