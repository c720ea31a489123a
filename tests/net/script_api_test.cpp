// What scripts see of module IO after the alias script, and the pump and logger used from scripts.
#include "script_fixture.h"

namespace net_test {
namespace {

using ScriptApi = ScriptSessions;

TEST_F(ScriptApi, PrefixFreeNamesOnlyAndNoConstructorsOnTheLaunchers) {
    EXPECT_EQ(Eval("type(IO.Launcher) .. type(IO.WebSocketLauncher) .. type(IO.LauncherArgs) .. "
                   "type(IO.WebSocketDispatcher) .. "
                   "type(IO.EngineLogger) .. type(IO.WebSocketDelegate) .. type(IO.UiLoop)"),
              "tabletabletabletabletabletabletable");
    EXPECT_EQ(Eval("tostring(IO.TALMOREX_Launcher) .. tostring(IO.TALMOREX_WebSocketLauncher) .. "
                   "tostring(IO.TALMOREX_LauncherArgs)"),
              "nilnilnil");
    EXPECT_EQ(Eval("tostring(IO.Launcher.New) .. tostring(IO.WebSocketLauncher.New)"), "nilnil");
    Run("a = IO.LauncherArgs.New()");
    EXPECT_EQ(Eval("a.ConnectionStr .. ' ' .. a.ReconnectDelay .. ' ' .. a.KeepAliveInterval .. ' ' .. "
                   "a.KeepAliveCountDeadLine .. ' ' .. "
                   "tostring(a.AutoReconnectEnabled)"),
              "127.0.0.1:5001 1000 10000 5 true");
}

TEST_F(ScriptApi, ScriptsUseThePumpTheLoggerAndTheirOwnDispatcher) {
    EXPECT_EQ(Eval("IO.UiLoop.Ins == nil"), "false");
    EXPECT_EQ(Eval("IO.UiLoop.Active"), "false");
    Run(R"(
        IO.UiLoop.Ins.DispatchInterval = 0.1
        ran = {}
        IO.UiLoop.Ins:Perform(function() ran[#ran + 1] = 'job' end)
        IO.UiLoop.Ins:Perform(nil)
        local d = IO.WebSocketDispatcher.New(recorder('own'))
        d:OnPush('data')
        d:OnClose('why')
        d:OnRequest('q', function() answered = true end)
        IO.EngineLogger.New():Warn('script {0} {1}', { 'warning', 7 })
    )");
    EXPECT_EQ(Eval("#ran .. #events"), "00");
    ASSERT_TRUE(RunUntil("#ran == 1 and count('own', 'OnClose') == 1"));
    EXPECT_EQ(Eval("IO.UiLoop.Active"), "true");
    EXPECT_EQ(Eval("last('own', 'OnPush').text .. last('own', 'OnPush').data .. last('own', 'OnClose').text"),
              "0datawhy");
    EXPECT_EQ(Eval("answered"), "nil");
    EXPECT_EQ(LogCount("script warning 7"), 1);
}

}  // namespace
}  // namespace net_test
