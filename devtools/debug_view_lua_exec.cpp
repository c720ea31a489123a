// The console's script execution tab: run a pasted snippet, reload a module from its file, or
// load pasted text as a module's new source.
#include <algorithm>
#include <cctype>

#include "binding/exception.h"
#include "devtools/debug_view.h"
#include "devtools/debug_view_lua.h"

namespace Assets::Common::Tool {
namespace {

using engine::GUI;
using engine::GUILayout;

// Runs pasted Lua directly, or swaps a module in the running script state by generating a chunk
// that clears its cache entries and requires it again. Both reload paths clean the typed path with
// NormalizeLuaModulePath, start the chunk with ModulePrologue, and end it with kStoreLoaded and
// the optional config refresh. Those fragments are plain text sharing the Lua locals moduleName,
// moduleKey and result, so their order in the chunk matters. Each action reports its outcome
// through SetLuaExecResult, which the tab shows in its bottom box, while tracebacks go to the log.
std::string ToLower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The message goes to the tab and the log, the traceback to the log alone.
struct Failure {
    std::string message;
    std::string traceback;
};

// Keeps the Lua traceback when there is one; other exceptions give only their what() text.
Failure Describe(const std::exception& e) {
    if (const auto* le = dynamic_cast<const lua::LuaException*>(&e)) return {le->message(), le->traceback()};
    return {e.what(), ""};
}

// Opens a reload chunk by defining both spellings of the module: Model/Shop as moduleName and
// Model.Shop as moduleKey. package.loaded is keyed by the exact string given to require, so
// scripts using different spellings have separate entries. The brackets around gsub keep its first
// result and drop the replacement count.
std::string ModulePrologue(const std::string& moduleName) {
    return "local moduleName = " + DebugView::ToLuaLongString(moduleName) +
           "\n"
           "local moduleKey = (string.gsub(moduleName, '/', '.'))\n";
}

// Belongs after the require, when result is in scope. It copies the fresh module to the dotted
// key, so that require('Model.Shop') and require('Model/Shop') return the same object and not two
// separately loaded copies.
const char* kStoreLoaded =
    "local loaded = package.loaded[moduleName]\n"
    "if loaded == nil then loaded = result end\n"
    "package.loaded[moduleKey] = loaded\n";

}  // namespace

// Replaces the previous result. The time in front shows that a repeated action really ran again
// even when its text is the same.
void DebugView::SetLuaExecResult(const std::string& text) {
    _luaExecResult = FormatLocalTime(Now(), "%H:%M:%S") + " " + text;
}

// Turns what a user may paste into the slash form without extension.
// D:\x\Assets\_GameCenter\ClientLua\Model\Shop.lua becomes Model/Shop, and so does Model.Shop. An
// empty result means that no usable name was left, and callers stop there.
std::string DebugView::NormalizeLuaModulePath(const std::string& path) {
    if (path.empty()) return "";
    const auto b = path.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return "";
    const auto e = path.find_last_not_of(" \t\r\n\v\f");
    std::string p = path.substr(b, e - b + 1);
    // Must come before the marker search, since the marker is written with forward slashes.
    std::replace(p.begin(), p.end(), '\\', '/');
    const std::string marker = "assets/_gamecenter/clientlua/";
    // The search runs on a lowered copy but the cut is made in p, so the module name keeps its
    // case. Lowering works byte by byte and keeps the length, which makes a position in the copy
    // valid in p.
    if (const auto at = ToLower(p).find(marker); at != std::string::npos) p = p.substr(at + marker.size());
    // The extension has to go before dots become slashes, or Shop.lua would end up as Shop/lua.
    if (p.size() >= 4 && ToLower(p.substr(p.size() - 4)) == ".lua") p.resize(p.size() - 4);
    const auto first = p.find_first_not_of("/.");
    if (first == std::string::npos) return "";
    p = p.substr(first, p.find_last_not_of("/.") - first + 1);
    // Dots count as separators only when there is no slash. In a/b.c the dot is taken as part of
    // the name and stays.
    if (p.find('/') == std::string::npos) std::replace(p.begin(), p.end(), '.', '/');
    return p;
}

// Wraps text in a Lua long bracket, in which quotes and backslashes need no escaping. The level n
// is the smallest whose closing bracket does not occur in the text: a]]b gives [=[a]]b]=]. The
// search ends because a finite text can contain only finitely many levels.
std::string DebugView::ToLuaLongString(const std::string& value) {
    // The added bracket covers a text that ends in one. For "a]" the plain form [[a]]] would close
    // one character early; the probe "a]]" reveals this and level 1 is used.
    const std::string probe = value + "]";
    std::size_t n = 0;
    while (probe.find("]" + std::string(n, '=') + "]") != std::string::npos) ++n;
    const std::string eq(n, '=');
    // A long bracket drops a line break right after its opening; a text that starts with one
    // keeps it through an extra one, so line numbers of pasted code stay true.
    const bool leadingBreak = !value.empty() && (value[0] == '\n' || value[0] == '\r');
    return "[" + eq + "[" + (leadingBreak ? "\n" : "") + value + "]" + eq + "]";
}

// Returns a fragment that uses the surrounding chunk's moduleName and result, so it must follow
// the require. Only a module directly under Model/Config/CSVExport matches: for .../CSVExport/Prop
// the name captured is Prop. A failed require of QV or a missing ConfigCenter skips the refresh
// without an error, so the reload itself still counts as done. The do block keeps the fragment's
// locals out of the rest of the chunk.
std::string DebugView::BuildLuaConfigCenterRefreshCode(bool enabled) {
    if (!enabled) return "";
    return "do\n"
           "  local csvName = string.match(moduleName, 'Model[/%.]Config[/%.]CSVExport[/%.]([^/%.]+)$')\n"
           "  if csvName then\n"
           "    local okQV, QVmod = pcall(require, 'QV')\n"
           "    if okQV and type(QVmod) == 'table' and QVmod.ConfigCenter and QVmod.ConfigCenter.Inst then\n"
           "      local inst = QVmod.ConfigCenter.Inst()\n"
           "      if inst and inst.configData then\n"
           "        if csvName == 'Prop' and inst.DealWithProp then\n"
           "          inst:DealWithProp()\n"
           "        elseif inst.FormatConfig then\n"
           "          inst.configData[csvName] = inst:FormatConfig(result)\n"
           "        else\n"
           "          inst.configData[csvName] = result\n"
           "        end\n"
           "      end\n"
           "    end\n"
           "  end\n"
           "end\n";
}

// The snippet runs through RunBounded because it may contain a loop that never ends; the two
// reload functions use Run, which takes no time limit.
void DebugView::ExecuteLuaSnippet() {
    if (!CheckLuaInitialized()) return SetLuaExecResult("Lua尚未初始化");
    if (_luaExecScript.empty()) return SetLuaExecResult("脚本内容为空");
    try {
        console_lua::RunBounded(_luaExecScript, "DebugViewLuaSnippet", snippetTimeLimitSeconds);
        SetLuaExecResult("执行片段成功");
        engine::Debug::Log("DebugView Lua片段执行成功");
    } catch (const std::exception& e) {
        const Failure f = Describe(e);
        SetLuaExecResult("执行片段失败: " + f.message);
        engine::Debug::LogError("DebugView Lua片段执行失败: " + f.message + "\n" + f.traceback);
    }
}

// Clears both cache entries first, because require returns the cached module without reading the
// file while an entry exists. This also runs the module's top-level code again.
void DebugView::ReloadLuaModuleFromFile() {
    if (!CheckLuaInitialized()) return SetLuaExecResult("Lua尚未初始化");
    const std::string path = NormalizeLuaModulePath(_luaExecModulePath);
    if (path.empty()) return SetLuaExecResult("模块路径为空");
    const std::string chunk = ModulePrologue(path) +
                              "package.loaded[moduleName] = nil\n"
                              "package.loaded[moduleKey] = nil\n"
                              "local result = require(moduleName)\n" +
                              kStoreLoaded + BuildLuaConfigCenterRefreshCode(_luaExecApplyCsvConfig) +
                              "_DebugViewLuaExecResult = '文件重载成功: ' .. moduleName\n";
    try {
        console_lua::Run(chunk, "DebugViewLuaReloadFileModule");
        // The chunk passes its success line through a global, since Run returns nothing. If the
        // value read is not a string, an equivalent line is built from the path.
        const lua::Value v = console_lua::Global("_DebugViewLuaExecResult");
        console_lua::Run("_DebugViewLuaExecResult = nil");
        const std::string line = v.IsString() ? v.AsString() : "文件重载成功: " + path;
        SetLuaExecResult(line);
        engine::Debug::Log(line);
    } catch (const std::exception& e) {
        const Failure f = Describe(e);
        SetLuaExecResult("文件重载失败: " + f.message);
        engine::Debug::LogError("DebugView 文件重载失败: " + f.message + "\n" + f.traceback);
    }
}

// Loads the pasted text through require, not by a direct call, so the module is registered as
// usual. The loader is put into package.preload, which require consults before looking for files.
// pcall makes sure the preload entries are removed even when the module fails; otherwise later
// file reloads would get the pasted text again. The error is then raised with level 0, which adds
// no second position to the message.
void DebugView::ReloadLuaModuleFromPastedScript() {
    if (!CheckLuaInitialized()) return SetLuaExecResult("Lua尚未初始化");
    const std::string path = NormalizeLuaModulePath(_luaExecModulePath);
    if (path.empty()) return SetLuaExecResult("模块路径为空");
    if (_luaExecScript.empty()) return SetLuaExecResult("脚本内容为空");
    // Compiled before anything is cleared, so a syntax error leaves the old module in place.
    const std::string chunk = ModulePrologue(path) + "local source = " + ToLuaLongString(_luaExecScript) +
                              "\n"
                              "local compiled, compileError = loadstring(source, '@' .. moduleName .. "
                              "'_DebugViewPaste')\n"
                              "if not compiled then error(compileError, 0) end\n"
                              "package.loaded[moduleName] = nil\n"
                              "package.loaded[moduleKey] = nil\n"
                              "local loader = function(...) return compiled(...) end\n"
                              "package.preload[moduleName] = loader\n"
                              "package.preload[moduleKey] = loader\n"
                              "local ok, result = pcall(require, moduleName)\n"
                              "package.preload[moduleName] = nil\n"
                              "package.preload[moduleKey] = nil\n"
                              "if not ok then error(result, 0) end\n" +
                              kStoreLoaded + BuildLuaConfigCenterRefreshCode(_luaExecApplyCsvConfig) +
                              "_DebugViewLuaExecResult = '模块重载成功: ' .. moduleName\n";
    try {
        console_lua::Run(chunk, "DebugViewLuaReloadPastedModule");
        const lua::Value v = console_lua::Global("_DebugViewLuaExecResult");
        console_lua::Run("_DebugViewLuaExecResult = nil");
        const std::string line = v.IsString() ? v.AsString() : "模块重载成功: " + path;
        SetLuaExecResult(line);
        engine::Debug::Log(line);
    } catch (const std::exception& e) {
        const Failure f = Describe(e);
        SetLuaExecResult("模块重载失败: " + f.message);
        engine::Debug::LogError("DebugView 模块重载失败: " + f.message + "\n" + f.traceback);
    }
}

// Draws the inputs and buttons first and acts afterwards, so an action uses the text as edited in
// this same pass.
void DebugView::DrawLuaExecutorTab() {
    const bool lua = CheckLuaInitialized();
    GUILayout::BeginHorizontal();
    GUILayout::Label("Lua Execute / Reload", _labelStyle);
    if (!lua) {
        GUI::contentColor = {1.0f, 0.92f, 0.016f, 1.0f};
        GUILayout::Label("(Lua未初始化)", _labelStyle);
        GUI::contentColor = engine::Color::white();
    }
    GUILayout::EndHorizontal();

    _scrollLuaExecutorView = GUILayout::BeginScrollView(_scrollLuaExecutorView, GUI::skin().box);
    GUILayout::BeginVertical(GUI::skin().box);
    GUILayout::BeginHorizontal();
    GUILayout::Label("模块路径：", _labelStyle, {GUILayout::Width(static_cast<float>(std::max(100, 7 * _fontSize)))});
    _luaExecModulePath = DrawNamedTextField("LuaExecModulePath", _luaExecModulePath);
    GUILayout::EndHorizontal();
    // Read by both reload functions; running a snippet ignores it.
    _luaExecApplyCsvConfig =
        GUILayout::Toggle(_luaExecApplyCsvConfig, "CSVExport模块重载后同步刷新 ConfigCenter.configData", _toggleStyle);
    GUILayout::Label("粘贴Lua脚本内容：", _labelStyle);
    // Takes half the window height but at least 180: a height of 1000 gives 500, and 300 gives 180
    // instead of 150.
    _luaExecScript = DrawNamedTextArea("LuaExecScript", _luaExecScript, &_textAreaNoWrapStyle,
                                       {GUILayout::Height(static_cast<float>(std::max(180, _windowHeight / 2)))});
    GUILayout::EndVertical();
    GUILayout::EndScrollView();

    const float buttonH = static_cast<float>(std::max(40, _fontSize + 14));
    GUILayout::BeginHorizontal();
    const bool run = GUILayout::Button("执行片段", _buttonStyle, {GUILayout::Height(buttonH)});
    const bool paste = GUILayout::Button("按模块加载粘贴内容", _buttonStyle, {GUILayout::Height(buttonH)});
    const bool file = GUILayout::Button("从文件重载模块", _buttonStyle, {GUILayout::Height(buttonH)});
    GUILayout::EndHorizontal();
    // Runs before the result box is drawn, so the new outcome already appears in this pass.
    if (run) ExecuteLuaSnippet();
    if (paste) ReloadLuaModuleFromPastedScript();
    if (file) ReloadLuaModuleFromFile();

    // The returned text is ignored, so typing in the box has no lasting effect and it serves only
    // to show the result.
    GUILayout::TextArea(_luaExecResult, _textAreaNoWrapStyle,
                        {GUILayout::MinHeight(static_cast<float>(std::max(70, _fontSize + 14)))});
}

}  // namespace Assets::Common::Tool
