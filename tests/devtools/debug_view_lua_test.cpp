// The console's script tabs against a fake QV module tree in a real LuaJIT state: the
// configuration's load and save chunks, extension items, one action per click, and the
// execution tab's module paths, long strings, reloads and a snippet that never ends.
#include <gtest/gtest.h>

#include <chrono>

#include "binding/state.h"
#include "debug_view_fixture.h"
#include "engine/core/debug.h"
#include "engine/core/screen.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_manager.h"

using namespace devtoolstest;
using engine::GuiHost;
using HallFramework::LuaManager;

namespace {

// Records every call the chunks make, in order, into `calls`.
const char* kFakeQV = R"(
calls = {}
local function note(s) calls[#calls + 1] = s end
cfg = { envState = 3, lan = 7, game = 2, guide = 2, skipCheckIp = 1, testPay = 2, gameListEnv = 1,
        resourceSplit = 3, hallIP = '10.0.0.1', http = 'http://h', account = 'acc', hotFitVersion = 12 }
QV = { DebugDefine = {}, UserData = {}, GlobalConst = {}, ViewManager = {}, FacebookPlugin = {},
       DefineCenter = {}, PlayerDataMgr = {} }
function QV.DebugDefine.GetDebugMode() return true end
function QV.DebugDefine.GetDebugConfig() note('GetDebugConfig') return cfg end
function QV.DebugDefine.SetDebugMode(m) note('SetDebugMode(' .. tostring(m) .. ')') end
function QV.DebugDefine.SaveDebugInfo(c) note('SaveDebugInfo') if failSave then error('disk full') end end
function QV.UserData.Save(k, c) note('UserData.Save(' .. k .. ')') end
function QV.GlobalConst.SetShowNetLog(v) note('SetShowNetLog(' .. tostring(v) .. ')') end
function QV.DebugDefine.SetDebugViewExtConfig(t) note('SetDebugViewExtConfig') ext = t end
local login = { LoginWay = { Facebook = 3 }, LoginType = { Logout = 9 } }
QV.DefineCenter.Inst = function() return { getConfigDataByKey = function(self, k) return login end } end
local way = 3
QV.PlayerDataMgr.Inst = function() return { GetCurLoginWay = function() return way end,
                                             SetCurLoginWay = function() way = nil note('SetCurLoginWay') end } end
function QV.FacebookPlugin.Logout() note('Facebook.Logout') end
function QV.ViewManager.BackToLogin(t) note('BackToLogin(' .. t .. ')') end
package.loaded.QV = QV
)";

class ConsoleLua : public ConsoleTest {
protected:
    void BeforeConsole() override {
        engine::Screen::set_width(1280);
        engine::Screen::set_height(720);
        // The manager and the binder keep state for the whole process, so both are reset before a
        // new manager is created.
        LuaManager::ResetForTests();
        hall::LuaBinder::ResetForTests();
        managerObject = engine::GameObject::Create("LuaManager");
        manager = managerObject->AddComponent<LuaManager>();
        // The fake modules have to be in the state before the console runs a chunk against them.
        manager->lua->DoString(kFakeQV);
        logId = engine::Debug::AddMainThreadHandler(
            [this](const std::string& m, const std::string&, engine::LogType) { logs.push_back(m); });
    }
    void TearDown() override {
        engine::Debug::RemoveHandler(logId);
        // The console is destroyed while the script state still exists, and the manager follows
        // after it.
        ConsoleTest::TearDown();
        if (managerObject) engine::Object::DestroyImmediate(managerObject.get());
        LuaManager::ResetForTests();
    }
    std::string Eval(const std::string& expr) {
        // The value travels through a global named result. tostring turns nil and booleans into
        // text, so lua_tostring below has a string to return.
        manager->lua->DoString("result = tostring(" + expr + ")");
        lua_getglobal(manager->lua->L(), "result");
        // Copied before the pop, because the pointer is valid only while the value is on the
        // stack.
        std::string out = lua_tostring(manager->lua->L(), -1);
        lua_pop(manager->lua->L(), 1);
        return out;
    }
    std::string Calls() { return Eval("table.concat(calls, ' ')"); }
    bool Logged(const std::string& part) const {
        for (const auto& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    bool Click(const char* kind, const std::string& text) {
        // Find searches the controls recorded by an earlier frame, so a frame must have drawn the
        // control before Click is called. The result is false when it was not drawn or the click
        // was not accepted.
        const engine::RecordedControl* c = GuiHost::Find(kind, text);
        if (!c || !GuiHost::QueueClick(*c)) return false;
        GuiHost::RunFrame();
        return true;
    }

    std::shared_ptr<engine::GameObject> managerObject;
    LuaManager* manager = nullptr;
    std::vector<std::string> logs;
    std::uint64_t logId = 0;
};

TEST_F(ConsoleLua, LoadReadsTheConfigurationWithItsDefaults) {
    view->LoadLuaConfig();
    EXPECT_TRUE(view->_luaDebugMode);
    EXPECT_EQ(view->_luaEnvState, 3);
    EXPECT_EQ(view->_luaLan, 7);
    EXPECT_EQ(view->_luaHallUpdate, 1);  // missing: 1
    EXPECT_EQ(view->_luaNetLog, 2);      // missing: 2
    EXPECT_EQ(view->_luaResourceSplit, 3);
    EXPECT_EQ(view->_luaHallIP, "10.0.0.1");
    EXPECT_EQ(view->_luaGameIP, "");
    // The table holds the number 12, which arrives in the text field as a string.
    EXPECT_EQ(view->_luaHotFitVersion, "12");
    // The chunk hands the configuration over through this global and clears it afterwards.
    EXPECT_EQ(Eval("_DebugViewTempConfig"), "nil");
    EXPECT_TRUE(Logged("Lua配置加载成功"));
}

TEST_F(ConsoleLua, SaveRunsTheCallsInOrderAndEscapedTextsComeBackEqual) {
    // Loading first fills the fields this test leaves alone, so envState and lan are saved back as
    // 3 and 7.
    view->LoadLuaConfig();
    view->_luaDebugMode = false;
    // A quote, a backslash and both kinds of line break would each end or alter a quoted Lua
    // string if they were not escaped.
    view->_luaHallIP = "it's \\ here\nand\rthere";
    // This text would close a quoted or a long string and call os.exit, which would end the test
    // run. It has to arrive as plain data.
    view->_luaAccount = "']] .. os.exit() .. [['";
    // Drops the note left by the load, so that the list below belongs to the save alone.
    manager->lua->DoString("calls = {}");
    ASSERT_TRUE(view->SaveLuaConfigToLocal());
    // The 2 at the end is the default the load gave to the missing net log setting.
    EXPECT_EQ(Calls(), "SetDebugMode(false) GetDebugConfig SaveDebugInfo UserData.Save(DebugConfig) SetShowNetLog(2)");
    EXPECT_EQ(Eval("cfg.hallIP"), "it's \\ here\nand\rthere");
    EXPECT_EQ(Eval("cfg.account"), "']] .. os.exit() .. [['");
    EXPECT_EQ(Eval("cfg.envState"), "3");
    EXPECT_EQ(Eval("cfg.lan"), "7");
    // Saving with debug mode off hides the console at once.
    EXPECT_FALSE(view->IsDebug);
    view->LoadLuaConfig();
    EXPECT_EQ(view->_luaHallIP, "it's \\ here\nand\rthere");
}

TEST_F(ConsoleLua, ExtensionKeysAreEscapedLikeValues) {
    DebugView::DynamicConfigItem quote{"k'ey\n2", "l", "input", "g", {}, 0, "v'al\\", ""};
    // Unescaped, this key would close its own bracket and run the function while the table is
    // being built. INJECTED staying nil shows that it was kept as a key.
    DebugView::DynamicConfigItem inject{
        "x'] = (function() INJECTED = true end)(), ['y", "l", "toggle", "g", {}, 1, "", ""};
    view->_dynamicConfigs = {quote, inject};
    view->SaveDynamicConfigsToLua();
    // C++ turns the doubled backslash into one, so Lua reads the escape and looks up a key with a
    // real line break in it.
    EXPECT_EQ(Eval("ext[\"k'ey\\n2\"]"), "v'al\\");
    // A toggle saves its number, here 1, while the input item above saves its text.
    EXPECT_EQ(Eval("ext[\"x'] = (function() INJECTED = true end)(), ['y\"]"), "1");
    EXPECT_EQ(Eval("INJECTED"), "nil");
    EXPECT_FALSE(Logged("保存动态配置失败"));
}

TEST_F(ConsoleLua, ExtensionItemsLoadDrawAndSave) {
    // The fake modules lack this function until now. Of the three items it returns, the one with
    // the empty key is dropped, which leaves two.
    manager->lua->DoString(R"(
        function QV.DebugDefine.GetDebugViewExtConfigs()
            return { { key = '', label = 'dropped' },
                     { key = 'name', value = 'bob' },
                     { key = 'mode', type = 'select', options = { 'a', 'b', 'c' }, value = 2, group = 'G' } }
        end)");
    view->LoadDynamicConfigs();
    ASSERT_EQ(view->_dynamicConfigs.size(), 2u);
    // This item gave just a key and a value. The type falls back to "input", the label to the key
    // and the group to the general extension group.
    EXPECT_EQ(view->_dynamicConfigs[0].type, "input");
    EXPECT_EQ(view->_dynamicConfigs[0].stringValue, "bob");
    EXPECT_EQ(view->_dynamicConfigs[0].label, "name");
    EXPECT_EQ(view->_dynamicConfigs[0].group, "扩展配置");
    EXPECT_EQ(view->_dynamicConfigs[1].options, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Logged("加载了 2 个动态配置项"));

    view->_luaConfigLoaded = true;  // keep the items loaded above
    view->_debugType = DebugView::DebugType::LuaConfig;
    view->_expansion = 3;
    // Far beyond the end of the content, which brings the last box into view.
    view->_scrollLuaConfigView.y = 1e9f;  // the extension box comes last
    GuiHost::RunFrame();
    ASSERT_NE(GuiHost::Find("Toggle", "b"), nullptr);
    // The stored value counts options from 1, so 2 selects "b", and the click on "c" below makes
    // it 3.
    EXPECT_TRUE(GuiHost::Find("Toggle", "b")->on);
    EXPECT_FALSE(GuiHost::Find("Toggle", "a")->on);
    EXPECT_NE(GuiHost::Find("Box", "G (Lua扩展)"), nullptr);
    ASSERT_TRUE(Click("Toggle", "c"));
    EXPECT_EQ(view->_dynamicConfigs[1].intValue, 3);
    view->SaveDynamicConfigsToLua();
    // A select item saves the number of its option, not the option's text.
    EXPECT_EQ(Eval("ext.mode"), "3");
    EXPECT_EQ(Eval("ext.name"), "bob");
}

TEST_F(ConsoleLua, NoExtensionFunctionMeansNoItemsAndNoLog) {
    view->LoadDynamicConfigs();
    EXPECT_TRUE(view->_dynamicConfigs.empty());
    // A missing function still counts as loaded, so it is treated as having no items and not as an
    // error.
    EXPECT_TRUE(view->_dynamicConfigsLoaded);
    EXPECT_TRUE(logs.empty());
}

TEST_F(ConsoleLua, OneClickRunsOneActionAndAFailedSaveNeitherCollapsesNorLogsOut) {
    view->_debugType = DebugView::DebugType::LuaConfig;
    view->_expansion = 3;
    GuiHost::RunFrame();  // the lazy load
    // The frame above loaded the configuration and left notes of its own. They are cleared so that
    // the count below is the click's.
    manager->lua->DoString("calls = {}");
    ASSERT_TRUE(Click("Button", "仅保存"));
    // One save makes five calls, so an action that ran twice for the same click would show 10.
    EXPECT_EQ(Eval("#calls"), "5");
    EXPECT_TRUE(Logged("Lua配置保存成功！配置将在下次启动或切换账号时生效。"));

    // Puts the console back to shown and open, so an unchanged expansion after the failed save
    // means something.
    view->IsDebug = true;
    view->_expansion = 3;
    // SaveDebugInfo now raises an error, so the account switch has to stop before it collapses the
    // console or goes back to the login.
    manager->lua->DoString("calls = {} failSave = true");
    GuiHost::RunFrame();
    ASSERT_TRUE(Click("Button", "切换账号"));
    EXPECT_EQ(view->_expansion, 3);
    EXPECT_EQ(Calls().find("BackToLogin"), std::string::npos);
    EXPECT_TRUE(Logged("保存Lua配置失败: "));

    manager->lua->DoString("calls = {} failSave = false");
    view->_luaDebugMode = true;
    GuiHost::RunFrame();
    ASSERT_TRUE(Click("Button", "切换账号"));
    EXPECT_EQ(view->_expansion, 0);
    // The current login way is 3, equal to LoginWay.Facebook, so that plugin is logged out first.
    // Then the way is cleared, and 9 is the Logout type handed to BackToLogin.
    EXPECT_NE(Calls().find("Facebook.Logout SetCurLoginWay BackToLogin(9)"), std::string::npos);
}

TEST(DebugViewLuaText, NormalizesModulePaths) {
    // Backslashes and dots become slashes, and blanks, outer slashes and a ".lua" ending in either
    // case are removed. The long assets prefix is cut too, so three spellings lead to the same
    // module path.
    const std::pair<const char*, const char*> cases[] = {
        {"Model\\Config\\CSVExport\\TaskSystem.LUA", "Model/Config/CSVExport/TaskSystem"},
        {"Model.Config.CSVExport.TaskSystem", "Model/Config/CSVExport/TaskSystem"},
        {"  assets/_GameCenter/clientlua/Model/Config/CSVExport/TaskSystem.lua ", "Model/Config/CSVExport/TaskSystem"},
        {"/ui/Lobby/", "ui/Lobby"},
        {"", ""},
        {" ./ ", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(DebugView::NormalizeLuaModulePath(in), out) << in;
}

TEST_F(ConsoleLua, LongStringsTakeTheSmallestSafeLevelAndRoundTrip) {
    // The level is the smallest number of equals signs whose closing bracket does not occur in the
    // value. "a]]b]=]c" contains those of levels 0 and 1 and so needs 2. "ends]" needs 1, because
    // its last bracket would join the closing pair and end the string one character early.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "[[plain]]"},
        {"a]]b", "[=[a]]b]=]"},
        {"a]]b]=]c", "[==[a]]b]=]c]==]"},
        {"ends]", "[=[ends]]=]"},
        {"", "[[]]"},
        {"\nline two", "[[\n\nline two]]"},  // the bracket's dropped break is given back
    };
    for (const auto& [value, literal] : cases) {
        EXPECT_EQ(DebugView::ToLuaLongString(value), literal);
        // The literal is itself wrapped as a long string, then compiled by loadstring and run.
        // This also tests the function on texts that are full of brackets.
        manager->lua->DoString("result = loadstring('return ' .. " + DebugView::ToLuaLongString(literal) + ")()");
        lua_getglobal(manager->lua->L(), "result");
        EXPECT_EQ(std::string(lua_tostring(manager->lua->L(), -1)), value);
        lua_pop(manager->lua->L(), 1);
    }
}

TEST_F(ConsoleLua, APastedSyntaxErrorKeepsTheOldModule) {
    // Both spellings, with a slash and with a dot, refer to one table, so the later checks can
    // tell whether a reload replaced both.
    manager->lua->DoString("package.loaded['Mod/A'] = { v = 1 } package.loaded['Mod.A'] = package.loaded['Mod/A']");
    view->_luaExecModulePath = "Mod/A";
    // An unclosed table does not compile, so the error comes up before any of the module's code
    // can run.
    view->_luaExecScript = "return {";
    view->ReloadLuaModuleFromPastedScript();
    EXPECT_NE(view->_luaExecResult.find("模块重载失败: "), std::string::npos);
    // The pasted text is compiled under the module's name with this ending, which lets the error
    // message point to the paste.
    EXPECT_NE(view->_luaExecResult.find("Mod/A_DebugViewPaste"), std::string::npos) << view->_luaExecResult;
    // A failed reload must leave the loaded table in place for the code that uses it.
    EXPECT_EQ(Eval("package.loaded['Mod/A'].v"), "1");
    EXPECT_TRUE(Logged("DebugView 模块重载失败: "));

    view->_luaExecScript = "return { v = 2 }";
    view->ReloadLuaModuleFromPastedScript();
    EXPECT_NE(view->_luaExecResult.find("模块重载成功: Mod/A"), std::string::npos);
    EXPECT_EQ(Eval("package.loaded['Mod/A'].v"), "2");
    EXPECT_EQ(Eval("package.loaded['Mod.A'].v"), "2");
    // No preload entry may remain, or a later require of the module could get the pasted text
    // again.
    EXPECT_EQ(Eval("package.preload['Mod/A']"), "nil");
}

TEST_F(ConsoleLua, ReloadRefreshesTheConfigCentreOnlyForExportModules) {
    // The loaders in package.preload stand for files on disk, and each run raises loads. The
    // centre has two routes: Prop calls DealWithProp, and Task stores what FormatConfig returns.
    manager->lua->DoString(R"(
        centre = { configData = {} }
        function centre:DealWithProp() note_prop = (note_prop or 0) + 1 end
        function centre:FormatConfig(r) return { formatted = r } end
        QV.ConfigCenter = { Inst = function() return centre end }
        loads = 0
        package.preload['Model/Config/CSVExport/Prop'] = function() loads = loads + 1 return { p = 1 } end
        package.preload['Model/Config/CSVExport/Task'] = function() loads = loads + 1 return { t = 1 } end
        package.preload['ui/Lobby'] = function() loads = loads + 1 return { l = 1 } end)");
    view->_luaExecModulePath = "Model/Config/CSVExport/Prop";
    view->ReloadLuaModuleFromFile();
    // The reload of Prop refreshed the centre once, through its own function.
    EXPECT_EQ(Eval("note_prop"), "1");
    EXPECT_NE(view->_luaExecResult.find("文件重载成功: Model/Config/CSVExport/Prop"), std::string::npos);
    view->_luaExecModulePath = "Model.Config.CSVExport.Task";
    view->ReloadLuaModuleFromFile();
    // The entry is named after the last part of the path, so Model.Config.CSVExport.Task ends up
    // under Task.
    EXPECT_EQ(Eval("centre.configData.Task.formatted.t"), "1");
    // The module was loaded through the path with slashes but is also registered under the dotted
    // name, so a require in either spelling finds the new table.
    EXPECT_EQ(Eval("package.loaded['Model.Config.CSVExport.Task'].t"), "1");
    view->_luaExecModulePath = "ui/Lobby";
    view->ReloadLuaModuleFromFile();
    // This path lies outside Model/Config/CSVExport, so the module is reloaded but the centre gets
    // no entry for it.
    EXPECT_EQ(Eval("centre.configData.Lobby"), "nil");
    // With the flag off an export module is still reloaded, but the centre is left alone:
    // note_prop stays at 1.
    view->_luaExecApplyCsvConfig = false;
    view->_luaExecModulePath = "Model/Config/CSVExport/Prop";
    view->ReloadLuaModuleFromFile();
    EXPECT_EQ(Eval("note_prop"), "1");
    // Prop, Task, Lobby and Prop again make four. The second Prop ran its loader once more, so a
    // reload does not reuse the table already loaded.
    EXPECT_EQ(Eval("loads"), "4");
}

TEST_F(ConsoleLua, ASnippetThatNeverEndsIsStoppedAndReported) {
    // A static limit shared by all consoles. It is put back right after the call, before the
    // checks.
    DebugView::snippetTimeLimitSeconds = 0.3;
    view->_luaExecScript = "local n = 0 while true do n = n + 1 end";
    const auto start = std::chrono::steady_clock::now();
    view->ExecuteLuaSnippet();
    DebugView::snippetTimeLimitSeconds = 10.0;
    // A wide margin over the 0.3 second limit, so that a slow machine does not fail the test while
    // a snippet that is not stopped would.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(view->_luaExecResult.find("执行片段失败: "), std::string::npos);
    EXPECT_NE(view->_luaExecResult.find("stopped"), std::string::npos) << view->_luaExecResult;
    EXPECT_TRUE(Logged("DebugView Lua片段执行失败: "));
    // The state works on afterwards, hook gone and JIT back.
    view->_luaExecScript = "snippet_ran = 0 for i = 1, 100000 do snippet_ran = snippet_ran + 1 end";
    view->ExecuteLuaSnippet();
    EXPECT_NE(view->_luaExecResult.find("执行片段成功"), std::string::npos);
    // The full count shows that this loop ran to its end and was not cut off by the limit of the
    // earlier snippet.
    EXPECT_EQ(Eval("snippet_ran"), "100000");
    // jit.status returns several values, and tostring uses the first, which tells whether the
    // compiler is on.
    EXPECT_EQ(Eval("jit.status()"), "true");
}

TEST_F(ConsoleLua, ActionsWithoutAStateReportInTheResultLineOnly) {
    engine::Object::DestroyImmediate(managerObject.get());
    // Emptied so that TearDown does not destroy the object a second time.
    managerObject.reset();
    LuaManager::ResetForTests();
    view->_luaExecScript = "x = 1";
    view->ExecuteLuaSnippet();
    EXPECT_NE(view->_luaExecResult.find("Lua尚未初始化"), std::string::npos);
    // Without a state the save returns false before it reaches any script. It reports this through
    // the log, whereas the snippet above puts its message in the result line.
    EXPECT_FALSE(view->SaveLuaConfigToLocal());
    EXPECT_TRUE(Logged("Lua 尚未初始化，无法保存配置"));
}

}  // namespace
