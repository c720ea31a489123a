// The console's script debug configuration tab: the scripts' debug settings are read by a chunk
// that asks their debug module, and written back by a chunk built from the edited values.
#include <cmath>
#include <sstream>

#include "binding/exception.h"
#include "devtools/debug_view.h"
#include "devtools/debug_view_lua.h"

namespace Assets::Common::Tool {
namespace {

using engine::GUI;
using engine::GUILayout;

// Settings travel from Lua into member fields, are edited there by an immediate-mode form, and go
// back as generated Lua text. Because console_lua::Run returns nothing, the load chunks leave
// their answer in a temporary global that is then read field by field. Edits touch only the
// members until a save builds a chunk from them and runs it. The extra items take the same route,
// but the scripts define their keys and types, and a failure there is only a warning. Switching
// account and restarting both save first and stop if that fails. DrawLuaConfigTab triggers the
// first load and dispatches the buttons.
const engine::Color kYellow{1.0f, 0.92f, 0.016f, 1.0f};

// Tests which alternative the value's variant holds. Every AsTable call below is made only after
// this has returned true for the same value.
bool IsTable(const lua::Value& v) { return std::holds_alternative<lua::Table>(v.storage()); }

// What the log lines need from an exception. The traceback is empty when the exception did not
// come from Lua.
struct Failure {
    std::string message;
    std::string traceback;
};

// Takes the exception by reference so that its dynamic type survives. The pointer form of
// dynamic_cast gives null for other exceptions instead of throwing, and those fall back to what().
Failure Describe(const std::exception& e) {
    if (const auto* le = dynamic_cast<const lua::LuaException*>(&e)) return {le->message(), le->traceback()};
    return {e.what(), ""};
}

// Reads a field as an int whatever scalar type the script stored, since a setting may arrive as 2,
// "2" or true. A nil, a table, or a value that does not fit an int gives the fallback, so callers
// need no check of their own.
int GetLuaTableInt(const lua::Table& table, const char* key, int fallback) {
    const lua::Value v = console_lua::Field(table, key);
    if (v.IsNumber()) {
        // Rounds before the range test, so 2.9999 becomes 3 and not 2. Infinity and NaN fail
        // isfinite. The bounds are compared as doubles because casting an out-of-range double to
        // int is undefined behaviour.
        const double d = std::nearbyint(v.AsNumber());
        if (std::isfinite(d) && d >= -2147483648.0 && d <= 2147483647.0) return static_cast<int>(d);
        return fallback;
    }
    // Accepts a string only if stoll consumed all of it: "12" gives 12, while "12abc" stops after
    // two characters and "1.5" after one, so both give the fallback. An empty or non-numeric text
    // makes stoll throw, and the catch leads to the same fallback.
    if (v.IsString()) {
        try {
            std::size_t used = 0;
            const long long n = std::stoll(v.AsString(), &used);
            if (used == v.AsString().size() && n >= INT32_MIN && n <= INT32_MAX) return static_cast<int>(n);
        } catch (const std::exception&) {}
        return fallback;
    }
    if (v.IsBool()) return v.AsBool() ? 1 : 0;
    return fallback;
}

// The text counterpart of GetLuaTableInt: numbers and booleans are turned into text, and nil or a
// table gives the fallback. An empty string in the table counts as a value and is returned as it
// is.
std::string GetLuaTableString(const lua::Table& table, const char* key, const std::string& fallback) {
    const lua::Value v = console_lua::Field(table, key);
    if (v.IsString()) return v.AsString();
    if (v.IsNumber()) {
        std::ostringstream s;
        // Fourteen significant digits, as in Lua's own "%.14g" number format: 8080 becomes "8080"
        // and 0.1 becomes "0.1", without the tail of binary rounding digits.
        s.precision(14);
        s << v.AsNumber();
        return s.str();
    }
    if (v.IsBool()) return v.AsBool() ? "true" : "false";
    return fallback;
}

// Undoes the table.concat(options, ',') of the load chunk. Empty pieces are kept, so "a,,b" gives
// three entries and "a," gives two; dropping them would shift the positions that select items
// store.
std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> out;
    // Without this test an empty text would give one empty entry, and an item without options
    // would be drawn with a blank toggle.
    if (text.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

// A row of mutually exclusive toggles; switching the lit one off changes nothing.
int SwitchRow(int value, std::initializer_list<const char*> labels, const engine::GUIStyle& style) {
    // Values count from 1, as the settings do: with three labels, value 2 lights the second. A
    // value outside the labels, such as 0, lights none and is returned unchanged unless a toggle
    // is clicked.
    int i = 1;
    for (const char* label : labels) {
        // Compared with the current value, not the one passed in. If value was 3 and the first
        // label is clicked, value becomes 1 at once and the third toggle is already drawn unlit in
        // the same pass.
        const bool on = value == i;
        if (GUILayout::Toggle(on, label, style) && !on) value = i;
        ++i;
    }
    return value;
}

}  // namespace

// Makes text fit between single quotes in a Lua literal: it's becomes it\'s, and a\b becomes a\\b.
// Line breaks must be escaped because a quoted Lua literal cannot span raw lines. Double quotes
// stay as they are, so the result suits single-quoted literals and not double-quoted ones.
std::string DebugView::EscapeLuaString(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\'': out += "\\'"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Fills the edited fields from the scripts' current settings, overwriting edits that have not been
// saved. Exceptions end here as a log entry, so the drawing code that calls this carries on.
void DebugView::LoadLuaConfig() {
    if (!CheckLuaInitialized()) {
        engine::Debug::LogWarning("Lua 尚未初始化，无法加载配置");
        return;
    }
    try {
        // The answer has to be a global because Run hands nothing back and a chunk's locals end
        // with it. Both values are put into one table so that a single handle reaches them.
        console_lua::Run(
            "local QV = require('QV')\n"
            "_DebugViewTempConfig = { debugMode = QV.DebugDefine.GetDebugMode(), config = "
            "QV.DebugDefine.GetDebugConfig() }\n",
            "DebugViewLoadLuaConfig");
        lua::Table temp = console_lua::GetTable("_DebugViewTempConfig");
        if (temp.IsAlive()) {
            const lua::Value mode = console_lua::Field(temp, "debugMode");
            // The mode may be a boolean, a number or a string. Any non-zero number counts as on,
            // and so do the strings "true", "True" and "1"; another string means off. A nil or a
            // table matches no branch and leaves the field as it was.
            if (mode.IsBool()) {
                _luaDebugMode = mode.AsBool();
            } else if (mode.IsNumber()) {
                _luaDebugMode = mode.AsNumber() != 0;
            } else if (mode.IsString()) {
                _luaDebugMode = mode.AsString() == "true" || mode.AsString() == "True" || mode.AsString() == "1";
            }
            const lua::Value config = console_lua::Field(temp, "config");
            if (IsTable(config)) {
                const lua::Table& cfg = config.AsTable();
                // A missing key takes the same default that ResetLuaConfigToDefault sets: 1 for
                // the switches, which is the first label of their row, 2 for netLog and empty for
                // the texts. Keep the two lists in step when a setting is added, together with
                // BuildSaveLuaConfigChunk.
                _luaEnvState = GetLuaTableInt(cfg, "envState", 1);
                _luaLan = GetLuaTableInt(cfg, "lan", 1);
                _luaHallUpdate = GetLuaTableInt(cfg, "hall", 1);
                _luaGameUpdate = GetLuaTableInt(cfg, "game", 1);
                _luaGuide = GetLuaTableInt(cfg, "guide", 1);
                _luaSkipCheckIp = GetLuaTableInt(cfg, "skipCheckIp", 1);
                _luaTestPay = GetLuaTableInt(cfg, "testPay", 1);
                _luaGameListEnv = GetLuaTableInt(cfg, "gameListEnv", 1);
                _luaResourceSplit = GetLuaTableInt(cfg, "resourceSplit", 1);
                _luaNetLog = GetLuaTableInt(cfg, "netLog", 2);
                _luaHallIP = GetLuaTableString(cfg, "hallIP", "");
                _luaHttp = GetLuaTableString(cfg, "http", "");
                _luaGameHttp = GetLuaTableString(cfg, "gameHttp", "");
                _luaGameIP = GetLuaTableString(cfg, "gameIP", "");
                _luaExtraAddress = GetLuaTableString(cfg, "extraAddress", "");
                _luaAccount = GetLuaTableString(cfg, "account", "");
                _luaHotFitVersion = GetLuaTableString(cfg, "hotFitVersion", "");
            }
            // GetTable's handle belongs to the caller and is let go here. Setting the global to
            // nil then removes the other reference, so the temporary table can be collected.
            temp.Dispose();
            console_lua::Run("_DebugViewTempConfig = nil");
        }
        engine::Debug::Log("Lua配置加载成功");
    } catch (const std::exception& e) {
        const Failure f = Describe(e);
        engine::Debug::LogError("加载Lua配置失败: " + f.message + "\n" + f.traceback);
    }
}

// Rebuilds the list of extra items from what the scripts offer. The old list is dropped first, so
// after a failure or without Lua there are no stale items to draw or save.
void DebugView::LoadDynamicConfigs() {
    _dynamicConfigs.clear();
    _dynamicConfigsLoaded = false;
    if (!CheckLuaInitialized()) return;
    try {
        // The chunk flattens each entry into plain strings and numbers so that C++ reads only
        // simple fields. It walks the list up to the first nil, and replaces an entry that is not
        // a table by an empty one, which keeps the indices unbroken. An entry of type 'input'
        // carries its value in strValue and other types carry theirs in intValue. A missing getter
        // is no error: the result then has count 0.
        console_lua::Run(
            "local QV = require('QV')\n"
            "local result = { count = 0, items = {} }\n"
            "local getter = QV.DebugDefine and QV.DebugDefine.GetDebugViewExtConfigs\n"
            "if getter then\n"
            "  local list = getter()\n"
            "  if type(list) == 'table' then\n"
            "    local i = 1\n"
            "    while list[i] ~= nil do\n"
            "      local it = list[i]\n"
            "      if type(it) ~= 'table' then it = {} end\n"
            "      local kind = it.type or 'input'\n"
            "      local opts = ''\n"
            "      if type(it.options) == 'table' then opts = table.concat(it.options, ',') end\n"
            "      local intValue, strValue = 0, ''\n"
            "      if kind ~= 'input' then intValue = tonumber(it.value) or 0\n"
            "      elseif it.value ~= nil then strValue = tostring(it.value) end\n"
            "      result.count = result.count + 1\n"
            "      result.items[i] = { key = it.key or '', label = it.label or it.key or '', type = kind,\n"
            "        group = it.group or '扩展配置', optionsStr = opts, tip = it.tip or '',\n"
            "        intValue = intValue, strValue = strValue }\n"
            "      i = i + 1\n"
            "    end\n"
            "  end\n"
            "end\n"
            "_DebugViewExtConfigs = result\n",
            "DebugViewLoadDynamicConfigs");
        lua::Table result = console_lua::GetTable("_DebugViewExtConfigs");
        if (result.IsAlive()) {
            const int count = GetLuaTableInt(result, "count", 0);
            const lua::Value items = console_lua::Field(result, "items");
            if (count > 0 && IsTable(items)) {
                // Lua sequences start at 1, so the loop runs from 1 to count inclusive.
                for (int i = 1; i <= count; ++i) {
                    const lua::Value item = console_lua::Index(items.AsTable(), i);
                    if (!IsTable(item)) continue;
                    const lua::Table& t = item.AsTable();
                    DynamicConfigItem d;
                    d.key = GetLuaTableString(t, "key", "");
                    d.label = GetLuaTableString(t, "label", "");
                    d.type = GetLuaTableString(t, "type", "input");
                    d.group = GetLuaTableString(t, "group", "扩展配置");
                    d.tip = GetLuaTableString(t, "tip", "");
                    d.intValue = GetLuaTableInt(t, "intValue", 0);
                    d.stringValue = GetLuaTableString(t, "strValue", "");
                    d.options = SplitCommas(GetLuaTableString(t, "optionsStr", ""));
                    // An entry without a key could not be written back, so it is dropped. This
                    // also removes the empty tables that the chunk put in place of malformed
                    // entries.
                    if (!d.key.empty()) _dynamicConfigs.push_back(std::move(d));
                }
            }
            result.Dispose();
        }
        console_lua::Run("_DebugViewExtConfigs = nil");
        // Set only after the whole exchange has succeeded. An empty list still counts as loaded,
        // which is the normal result when the scripts offer no extra items.
        _dynamicConfigsLoaded = true;
        if (!_dynamicConfigs.empty())
            engine::Debug::Log("加载了 " + std::to_string(_dynamicConfigs.size()) + " 个动态配置项");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("加载动态配置失败(可忽略): " + Describe(e).message);
    }
}

// Generates the text of the save chunk and runs nothing. It fetches the scripts' present config
// table and assigns only the keys listed here, so other keys in that table keep their values. The
// last call hands the new netLog value to the scripts at once.
std::string DebugView::BuildSaveLuaConfigChunk() const {
    std::string c = "local QV = require('QV')\n";
    c += std::string("QV.DebugDefine.SetDebugMode(") + (_luaDebugMode ? "true" : "false") + ")\n";
    c += "local cfg = QV.DebugDefine.GetDebugConfig()\n";
    // The names are pasted behind "cfg." and so must be valid Lua identifiers. Numbers go in
    // unquoted, for example cfg.netLog = 2. The tab has no row for lan, so that value is written
    // back as it was loaded or reset.
    const std::pair<const char*, int> ints[] = {{"envState", _luaEnvState},
                                                {"lan", _luaLan},
                                                {"hall", _luaHallUpdate},
                                                {"game", _luaGameUpdate},
                                                {"guide", _luaGuide},
                                                {"skipCheckIp", _luaSkipCheckIp},
                                                {"testPay", _luaTestPay},
                                                {"gameListEnv", _luaGameListEnv},
                                                {"resourceSplit", _luaResourceSplit},
                                                {"netLog", _luaNetLog}};
    for (const auto& [key, value] : ints) c += std::string("cfg.") + key + " = " + std::to_string(value) + "\n";
    const std::pair<const char*, const std::string*> texts[] = {{"hallIP", &_luaHallIP},
                                                                {"http", &_luaHttp},
                                                                {"gameHttp", &_luaGameHttp},
                                                                {"gameIP", &_luaGameIP},
                                                                {"extraAddress", &_luaExtraAddress},
                                                                {"account", &_luaAccount},
                                                                {"hotFitVersion", &_luaHotFitVersion}};
    // Text values are quoted and escaped, because a quote typed into a field would otherwise end
    // the literal and break the whole chunk. An empty field is written as '' and not as nil, so
    // the key stays in the table.
    for (const auto& [key, value] : texts) c += std::string("cfg.") + key + " = '" + EscapeLuaString(*value) + "'\n";
    c += "QV.DebugDefine.SaveDebugInfo(cfg)\n";
    c += "QV.UserData.Save('DebugConfig', cfg)\n";
    c += "QV.GlobalConst.SetShowNetLog(cfg.netLog)\n";
    return c;
}

// Builds one Lua table with every extra item and passes it on in a single call. An input item with
// key name and value x gives ['name'] = 'x', and a toggle that is on gives ['name'] = 1. If the
// scripts lack the setter, the chunk does nothing.
std::string DebugView::BuildSaveDynamicConfigsChunk() const {
    std::string c =
        "local QV = require('QV')\n"
        "if QV.DebugDefine and QV.DebugDefine.SetDebugViewExtConfig then\n"
        "    local extValues = {\n";
    for (const DynamicConfigItem& item : _dynamicConfigs) {
        // Keys come from downloaded scripts: escaped like the values, so none can end the literal.
        c += "        ['" + EscapeLuaString(item.key) + "'] = ";
        if (item.type == "input")
            c += "'" + EscapeLuaString(item.stringValue) + "',\n";
        else
            c += std::to_string(item.intValue) + ",\n";
    }
    c += "    }\n"
         "    QV.DebugDefine.SetDebugViewExtConfig(extValues)\n"
         "end\n";
    return c;
}

// Catches its own errors, so a failure here becomes a warning and does not turn the main save,
// which has already run, into a failure. With no items the scripts are not called at all.
void DebugView::SaveDynamicConfigsToLua() {
    if (_dynamicConfigs.empty()) return;
    try {
        console_lua::Run(BuildSaveDynamicConfigsChunk(), "DebugViewSaveDynamicConfigs");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("保存动态配置失败(可忽略): " + Describe(e).message);
    }
}

// The common first step of the three save buttons; the result tells the caller whether to go on.
// The main settings are written first. If that throws, the extra items are not attempted and
// IsDebug keeps its old value, so the host's flag follows only a mode that the scripts accepted.
bool DebugView::SaveLuaConfigToLocal() {
    if (!CheckLuaInitialized()) {
        engine::Debug::LogWarning("Lua 尚未初始化，无法保存配置");
        return false;
    }
    try {
        console_lua::Run(BuildSaveLuaConfigChunk(), "DebugViewSaveLuaConfig");
        SaveDynamicConfigsToLua();
        IsDebug = _luaDebugMode;
        return true;
    } catch (const std::exception& e) {
        const Failure f = Describe(e);
        engine::Debug::LogError("保存Lua配置失败: " + f.message + "\n" + f.traceback);
        return false;
    }
}

void DebugView::SaveLuaConfigOnly() {
    if (SaveLuaConfigToLocal()) engine::Debug::Log("Lua配置保存成功！配置将在下次启动或切换账号时生效。");
}

// Saves, then has the scripts log out and return to the login view. The two steps have separate
// error handling: when the logout fails, the settings are already stored, and the warning asks the
// user to log out by hand.
void DebugView::SaveAndSwitchAccount() {
    if (!SaveLuaConfigToLocal()) return;
    _expansion = 0;
    try {
        // The Facebook test comes before SetCurLoginWay(), so it sees the login way that was
        // current at the click.
        console_lua::Run(
            "local QV = require('QV')\n"
            "local loginDefine = QV.DefineCenter.Inst():getConfigDataByKey('LoginDefine')\n"
            "local players = QV.PlayerDataMgr.Inst()\n"
            "if players.GetCurLoginWay() == loginDefine.LoginWay.Facebook then QV.FacebookPlugin.Logout() end\n"
            "players.SetCurLoginWay()\n"
            "QV.ViewManager.BackToLogin(loginDefine.LoginType.Logout)\n",
            "DebugViewSwitchAccount");
        engine::Debug::Log("Lua配置保存成功！正在退出登录...");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning("退出登录失败: " + Describe(e).message + "，配置已保存，请手动退出登录。");
    }
}

// The scene reload is a hook supplied from outside, so it is tested before the call. It comes last
// because the settings must be stored before the scene is loaded again.
void DebugView::SaveAndRestartGame() {
    if (!SaveLuaConfigToLocal()) return;
    _expansion = 0;
    engine::Debug::Log("Lua配置保存成功！正在重启游戏...");
    if (reloadActiveScene) reloadActiveScene();
}

// Resets only the edited fields. The scripts keep their present settings until a save, and the
// extra items are left alone because their defaults are not known here.
void DebugView::ResetLuaConfigToDefault() {
    _luaDebugMode = false;
    _luaEnvState = _luaLan = _luaHallUpdate = _luaGameUpdate = _luaGuide = _luaSkipCheckIp = _luaTestPay =
        _luaGameListEnv = _luaResourceSplit = 1;
    _luaNetLog = 2;
    _luaHallIP.clear();
    _luaHttp.clear();
    _luaGameHttp.clear();
    _luaGameIP.clear();
    _luaExtraAddress.clear();
    _luaAccount.clear();
    _luaHotFitVersion.clear();
    // The message names the save that applies the values: "仅保存".
    engine::Debug::Log("已重置为默认配置，请点击'仅保存'生效");
}

// Draws the extra items and writes edits straight into the list that the save reads. A new box
// opens whenever the group differs from that of the item before, so items in the order A, A, B, A
// give three boxes and not two.
void DebugView::DrawDynamicConfigs(float labelWidth, float inputWidth) {
    if (_dynamicConfigs.empty()) return;
    bool open = false;
    // Points into the list instead of copying the name. This holds because the loop changes the
    // items' values but never adds or removes items.
    const std::string* group = nullptr;
    for (DynamicConfigItem& item : _dynamicConfigs) {
        if (!group || *group != item.group) {
            if (open) GUILayout::EndVertical();
            GUILayout::BeginVertical(item.group + " (Lua扩展)", GUI::skin().box);
            open = true;
            group = &item.group;
        }
        GUILayout::BeginHorizontal();
        GUILayout::Label(item.label + "：", _labelStyle, {GUILayout::Width(labelWidth)});
        if (item.type == "toggle") {
            const bool on = item.intValue != 0;
            // The label shows the state before this call, and the returned state is stored as 1 or
            // 0, the form in which it is saved.
            item.intValue = GUILayout::Toggle(on, on ? "开启" : "关闭", _toggleStyle) ? 1 : 0;
        } else if (item.type == "select") {
            for (std::size_t k = 0; k < item.options.size(); ++k) {
                const int position = static_cast<int>(k) + 1;
                // Stores the option's position counted from 1: a click on the third option (k = 2)
                // sets 3. A click on the lit option changes nothing, so a choice cannot be cleared
                // here, while the initial 0 of an item without a value lights none.
                const bool lit = item.intValue == position;
                if (GUILayout::Toggle(lit, item.options[k], _toggleStyle) && !lit) item.intValue = position;
            }
        } else {
            item.stringValue =
                DrawNamedTextField("Dynamic_" + item.key, item.stringValue, {GUILayout::Width(inputWidth)});
        }
        if (!item.tip.empty()) GUILayout::Label(item.tip, _labelStyle);
        GUILayout::EndHorizontal();
    }
    if (open) GUILayout::EndVertical();
}

// Draws the whole tab and carries out its buttons. It is called again for each GUI event, so every
// Begin call needs its End on the same pass, and the state lives in members.
void DebugView::DrawLuaConfigTab() {
    const bool lua = CheckLuaInitialized();
    // Waits for Lua, so opening the tab early only delays the first load. The flag is set even if
    // loading failed, since both loaders catch their errors; otherwise a failing script would run
    // again on each pass. The load button repeats LoadLuaConfig alone and leaves the extra items
    // as they are.
    if (!_luaConfigLoaded && lua) {
        LoadLuaConfig();
        LoadDynamicConfigs();
        _luaConfigLoaded = true;
    }
    // Widths grow with the font but have a floor: at size 14 the label would get 84 and is raised
    // to 100, at size 20 it gets 120.
    const float labelW = static_cast<float>(std::max(100, 6 * _fontSize));
    const float inputW = static_cast<float>(std::max(200, 15 * _fontSize));

    GUILayout::BeginHorizontal();
    GUILayout::Label("Lua Debug Configuration", _labelStyle);
    if (!lua) {
        GUI::contentColor = kYellow;
        GUILayout::Label("(Lua未初始化)", _labelStyle);
        // contentColor is shared GUI state and tints whatever is drawn next, so each coloured
        // stretch in this tab ends by setting it back to white.
        GUI::contentColor = engine::Color::white();
    }
    GUILayout::EndHorizontal();

    _scrollLuaConfigView = GUILayout::BeginScrollView(_scrollLuaConfigView, GUI::skin().box);
    GUILayout::BeginVertical("Debug 模式", GUI::skin().box);
    GUILayout::BeginHorizontal();
    GUI::contentColor = _luaDebugMode ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
    _luaDebugMode = GUILayout::Toggle(_luaDebugMode, _luaDebugMode ? "已开启 (VekMode=true)" : "已关闭 (VekMode=false)",
                                      _toggleStyle);
    GUI::contentColor = engine::Color::white();
    GUILayout::Label("注意：Windows平台始终为true", _labelStyle);
    GUILayout::EndHorizontal();
    GUILayout::EndVertical();

    GUILayout::BeginVertical("服务器环境", GUI::skin().box);
    GUILayout::BeginHorizontal();
    _luaEnvState = SwitchRow(_luaEnvState, {"正式", "测试", "内测", "开发"}, _toggleStyle);
    GUILayout::EndHorizontal();
    GUILayout::EndVertical();

    // Both helpers return the edited value and the caller assigns it back, so one helper serves
    // every field. A row whose result is not assigned would lose its edit.
    auto row = [&](const char* label, int value, std::initializer_list<const char*> labels) {
        GUILayout::BeginHorizontal();
        GUILayout::Label(label, _labelStyle, {GUILayout::Width(labelW)});
        value = SwitchRow(value, labels, _toggleStyle);
        GUILayout::EndHorizontal();
        return value;
    };
    auto textRow = [&](const char* label, const char* control, const std::string& value, const char* note = nullptr) {
        GUILayout::BeginHorizontal();
        GUILayout::Label(label, _labelStyle, {GUILayout::Width(labelW)});
        std::string v = DrawNamedTextField(control, value, {GUILayout::Width(inputW)});
        if (note) GUILayout::Label(note, _labelStyle);
        GUILayout::EndHorizontal();
        return v;
    };

    GUILayout::BeginVertical("更新设置", GUI::skin().box);
    _luaHallUpdate = row("大厅更新：", _luaHallUpdate, {"不跳过", "跳过"});
    _luaGameUpdate = row("游戏更新：", _luaGameUpdate, {"不跳过", "跳过", "强制"});
    _luaHotFitVersion = textRow("热更版本号：", "LuaHotFitVersion", _luaHotFitVersion, "(仅非正式服生效)");
    GUILayout::EndVertical();

    GUILayout::BeginVertical("其他设置", GUI::skin().box);
    _luaGuide = row("新手引导：", _luaGuide, {"不跳过", "跳过"});
    _luaSkipCheckIp = row("检测IP：", _luaSkipCheckIp, {"正常", "关闭"});
    _luaTestPay = row("支付：", _luaTestPay, {"正常", "模拟"});
    _luaGameListEnv = row("游戏列表：", _luaGameListEnv, {"正常", "测试"});
    _luaResourceSplit = row("分包加载：", _luaResourceSplit, {"正常", "强制使用", "强制不使用"});
    _luaNetLog = row("Net日志：", _luaNetLog, {"开启", "关闭"});
    GUILayout::EndVertical();

    GUILayout::BeginVertical("网络设置", GUI::skin().box);
    _luaHallIP = textRow("大厅IP：", "LuaHallIP", _luaHallIP);
    _luaHttp = textRow("大厅Http：", "LuaHttp", _luaHttp);
    _luaGameHttp = textRow("游戏Http：", "LuaGameHttp", _luaGameHttp);
    _luaGameIP = textRow("游戏IP：", "LuaGameIP", _luaGameIP);
    _luaExtraAddress = textRow("额外地址：", "LuaExtraAddress", _luaExtraAddress);
    _luaAccount = textRow("设备号：", "LuaAccount", _luaAccount);
    GUILayout::EndVertical();

    DrawDynamicConfigs(labelW, inputW);
    GUILayout::EndScrollView();

    GUILayout::BeginVertical(GUI::skin().box);
    GUI::contentColor = kYellow;
    GUILayout::Label("说明：'仅保存' 保存配置但不重启；'切换账号' 退出登录重新登录；'重启游戏' 完全重启使所有配置生效",
                     _labelStyle);
    GUI::contentColor = engine::Color::white();
    GUILayout::EndVertical();

    const float buttonH = static_cast<float>(std::max(40, _fontSize + 14));
    GUILayout::BeginHorizontal();
    // All five buttons are drawn before any of them acts. The layout is therefore complete on
    // every pass, and an action that changes the fields cannot alter a form that is half drawn.
    const bool load = GUILayout::Button("加载配置", _buttonStyle, {GUILayout::Height(buttonH)});
    const bool save = GUILayout::Button("仅保存", _buttonStyle, {GUILayout::Height(buttonH)});
    const bool account = GUILayout::Button("切换账号", _buttonStyle, {GUILayout::Height(buttonH)});
    const bool restart = GUILayout::Button("重启游戏", _buttonStyle, {GUILayout::Height(buttonH)});
    const bool reset = GUILayout::Button("重置默认", _buttonStyle, {GUILayout::Height(buttonH)});
    GUILayout::EndHorizontal();

    // Read after the buttons, because it is the button taking the click that marks the event as
    // used. Reading the type earlier would still show the mouse event and no action would run.
    const engine::EventType type = engine::Event::current().type;
    if (type == engine::EventType::Repaint) _isProcessingButton = false;
    // One click, one action: only on the event the click used up, and only once until a repaint.
    if (type == engine::EventType::Used && !_isProcessingButton && (load || save || account || restart || reset)) {
        _isProcessingButton = true;
        if (load)
            LoadLuaConfig();
        else if (save)
            SaveLuaConfigOnly();
        else if (account)
            SaveAndSwitchAccount();
        else if (restart)
            SaveAndRestartGame();
        else
            ResetLuaConfigToDefault();
    }
}

}  // namespace Assets::Common::Tool
