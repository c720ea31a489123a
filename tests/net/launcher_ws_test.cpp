// Scripts drive WebSocket sessions through IO.WebSocketLauncher against loopback peers: our own
// WebSocket peer and one built on Debian's python3-websockets.
#include <filesystem>

#include "child_process.h"
#include "net/web_socket_client.h"
#include "script_fixture.h"
#include "tools/session_peer/peer.h"
#include "ws_session_peer.h"

namespace net_test {
namespace {

// A new peer exists for each test, and it is built before the test body runs, so its Url() can be
// used at once.
class WsLauncher : public ScriptSessions {
protected:
    // The extra text is pasted behind the quoted URL inside args(...), so it must begin with a
    // comma. With ", 100, 40, 1" the script sees args('url', 100, 40, 1): the reconnect delay, the
    // keep-alive interval and the dead line. Left empty, the defaults of args apply.
    void StartSession(const std::string& tag, const std::string& url, const std::string& extra = "") {
        Run("IO.WebSocketLauncher.Start('" + tag + "', args('" + url + "'" + extra + "), recorder('" + tag + "'))");
    }
    WsSessionPeer peer;
};

// The same script session against two servers: ours and python3-websockets.
void ExerciseSession(ScriptSessions& s, const std::function<void(const std::string&)>& start) {
    // The callback must open the session under the tag 'w', because all the scripts below use that
    // name.
    start("w");
    ASSERT_TRUE(s.RunUntil("count('w', 'OnOpen') == 1", 10s));
    EXPECT_EQ(s.Eval("last('w', 'OnOpen').text .. '|' .. #last('w', 'OnOpen').data"), "0|0");
    s.Run(R"(
        answers = {}
        IO.WebSocketLauncher.Request('w', 'hello\0world', function(err, data) answers[#answers + 1] = err .. '|' .. data end)
        IO.WebSocketLauncher.Request('w', 'push:from server', function(err, data) answers[#answers + 1] = err .. '|' .. data end)
        IO.WebSocketLauncher.Sub('w', 'news')
        IO.WebSocketLauncher.Lag('w', function(ms) lag = ms end)
    )");
    // Two pushes are due: the server answers a body starting with "push:" and also pushes the rest
    // of it, and it confirms the subscription with a push of "sub:news".
    ASSERT_TRUE(s.RunUntil("#answers == 2 and lag ~= nil and count('w', 'OnPush') == 2"));
    // 13 is 2 for "0|" plus the 11 bytes of the body, NUL included.
    EXPECT_EQ(s.Eval("answers[1]"), std::string("0|hello\0world", 13));
    EXPECT_EQ(s.Eval("answers[2]"), "0|push:from server");
    EXPECT_GE(s.EvalInt("lag"), 0);
    EXPECT_LT(s.EvalInt("lag"), 2147483647);
    // The event list also holds OnOpen, so the pushes are copied out in order of arrival and can
    // then be indexed from 1.
    s.Run(
        "pushes = {} for _, e in ipairs(events) do if e.name == 'OnPush' then pushes[#pushes + 1] = e.text .. '|' .. "
        "e.data end end");
    EXPECT_EQ(s.Eval("pushes[1]"), "0|from server");
    EXPECT_EQ(s.Eval("pushes[2]"), "0|sub:news");
    EXPECT_EQ(s.Eval("all_on_main()"), "true");
}

TEST_F(WsLauncher, RequestsPushesSubscriptionsAndLagAgainstOurPeer) {
    ExerciseSession(*this, [&](const std::string& tag) { StartSession(tag, peer.Url()); });
    Run("IO.WebSocketLauncher.Push('w', 'p1')");
    // The shared exercise sends no push of its own, so a count of 1 for pattern 0 can only be this
    // one. The condition lives in C++, hence RunUntilHost, which keeps frames running while it
    // waits.
    ASSERT_TRUE(RunUntilHost([&] { return peer.CountOf(0) == 1; }));
    EXPECT_EQ(peer.Messages().back().body, "p1");
}

TEST_F(WsLauncher, RequestsPushesSubscriptionsAndLagAgainstPythonWebsockets) {
    httpws_test::ChildProcess child;
    ASSERT_TRUE(child.Start({httpws_test::SystemPython(), HALL_SOURCE_DIR "/tests/fixtures/net/ws_session_peer.py"}));
    std::string line;
    // The child prints its port on its first line, so reading that line both waits for the server
    // and tells where it is.
    ASSERT_TRUE(child.ReadLine(line, 10s)) << "python websockets peer did not start";
    ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
    std::string url = "ws://127.0.0.1:" + line.substr(5) + "/";
    ExerciseSession(*this, [&](const std::string& tag) { StartSession(tag, url); });
    // The server closes: the script hears it with the client's (empty) reason, then a new session.
    Run("IO.WebSocketLauncher.Request('w', 'close', function() end)");
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 1"));
    EXPECT_EQ(Eval("last('w', 'OnClose').text"), "");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 2"));
}

TEST_F(WsLauncher, ServerPushesOfAnySizeArriveWhole) {
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    // 100 data bytes: one WebSocket message of 104 bytes.
    std::string small(100, 'a');
    // The message is 101 bytes, the pattern byte 0 plus the data. Its one frame adds a two-byte
    // length and a one-byte slice mark: 101 + 3 = 104.
    ASSERT_EQ(Frames(std::string(1, '\0') + small).size(), 104u);
    peer.Push(small);
    // Larger than one slice: several frames in one WebSocket message.
    std::string big;
    // The bytes run from 0 to 250 and start over, so NUL and values above 127 are covered. A lost
    // or swapped slice shifts the pattern and shows up, unless the shift is a multiple of 251.
    for (int i = 0; i < 10000; ++i) big += static_cast<char>(i % 251);
    peer.Push(big);
    ASSERT_TRUE(RunUntil("count('w', 'OnPush') == 2"));
    // events[1] is OnOpen, so the two pushes sit at 2 and 3.
    EXPECT_EQ(Eval("events[2].data"), small);
    EXPECT_EQ(Eval("events[3].data"), big);

    // A large request goes out as one binary message of several frames; its answer comes back whole.
    Run("big = string.rep('0123456789', 1000) IO.WebSocketLauncher.Request('w', big, function(err, data) echoed = "
        "(data == big) end)");
    // echoed stays nil until the callback runs, so a missing answer fails here and a damaged one
    // fails on the next line.
    ASSERT_TRUE(RunUntil("echoed ~= nil"));
    EXPECT_EQ(Eval("echoed"), "true");
    auto received = peer.Raw().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_FALSE(received.back().text);
    std::string digits;
    for (int i = 0; i < 1000; ++i) digits += "0123456789";
    // The expected bytes are framed from pattern 1, serial 1 and the body; this is the session's
    // first request, and serials begin at 1.
    EXPECT_EQ(received.back().payload, Frames("\x01" + U16(1) + digits));
}

TEST_F(WsLauncher, EachServerMessageIsReadOnItsOwnAsTheProtocolSays) {
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    // A text message of the codes 2, 0, 1, 0: an empty push.
    peer.Raw().PushText(std::string("\x02\x00\x01\x00", 4));
    // A frame marked 1 whose length field disagrees: the data runs to the end of the message.
    peer.Raw().PushBinary(std::string("\x05\x00\x01\x00", 4) + "0123456789");
    // The length bytes say 0x7fff, or 32767, while only 7 bytes follow: the mark, the pattern and
    // "short". In the frame before it the length says 5 and 12 bytes follow.
    peer.Raw().PushBinary(std::string("\xff\x7f\x01\x00", 4) + "short");
    // Half a message of two slices: dropped, and it leaves nothing for the next message.
    peer.Raw().PushBinary(std::string("\x04\x00\x02\x00", 4) + "lef");
    peer.Push("clean");
    // A first frame marked 0 is ignored.
    peer.Raw().PushBinary(std::string("\x02\x00\x00\x00", 4));
    peer.Push("last");
    // Seven messages were sent and two are dropped, the half message and the one marked 0, which
    // leaves five.
    ASSERT_TRUE(RunUntil("count('w', 'OnPush') == 5"));
    // A sixth push from one of the dropped messages would have time to show up here.
    RunFor(100ms);
    Run("pushes = {} for _, e in ipairs(events) do if e.name == 'OnPush' then pushes[#pushes + 1] = e.data end end");
    // The leading bar comes from the empty first push.
    EXPECT_EQ(Eval("table.concat(pushes, '|')"), "|0123456789|short|clean|last");
}

TEST_F(WsLauncher, LogLinesShowTheUrlWithoutItsQueryOrUserInfo) {
    std::string port = peer.Url().substr(peer.Url().rfind(':') + 1);
    port = port.substr(0, port.find('/'));
    StartSession("w", "ws://player:s3cret@127.0.0.1:" + port + "/hall?token=t0ken#frag");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    Run("IO.WebSocketLauncher.Stop('w')");
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 1"));
    // The path stays in the log line; the user info, the query and the fragment are left out.
    std::string shown = "ws://127.0.0.1:" + port + "/hall";
    EXPECT_EQ(LogCount(shown + " connected!"), 1);
    EXPECT_EQ(LogCount(shown + " closed by Stop!"), 1);
    EXPECT_EQ(LogCount("s3cret"), 0);
    EXPECT_EQ(LogCount("t0ken"), 0);
    // The error line too: a port nobody listens on.
    StartSession("e", "ws://u:s3cret@127.0.0.1:1/x?token=t0ken", ", 5000");
    // The reconnect delay of 5000 keeps a second failure away, so the count is still 1 when it is
    // looked at.
    ASSERT_TRUE(RunUntil("count('e', 'OnError') == 1", 10s));
    // The log text puts "is error" directly behind the URL, so the path /x reads as "/xis error".
    EXPECT_GE(LogCount("ws://127.0.0.1:1/xis error,reason is "), 1);
    EXPECT_EQ(LogCount("s3cret"), 0);
    EXPECT_EQ(LogCount("t0ken"), 0);
}

TEST_F(WsLauncher, ServerRequestsAreRefusedWithAWarningAndNoAnswer) {
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    peer.Request(7, "q");
    peer.Request(8, "q");
    ASSERT_TRUE(RunUntilHost([&] { return LogCount("Client shouldn't handle request!") == 2; }));
    // An absence can only be checked after giving a response, pattern 2, some time to reach the
    // peer.
    RunFor(200ms);
    EXPECT_EQ(peer.CountOf(2), 0u);
}

TEST_F(WsLauncher, StopReportsStopAndNeverReconnects) {
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    Run("IO.WebSocketLauncher.Stop('w')");
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 1"));
    EXPECT_EQ(Eval("last('w', 'OnClose').text"), "Stop");
    EXPECT_EQ(LogCount(peer.Url() + " connected!"), 1);
    // The session was started with the URL alone, so this is the interval that args fills in by
    // itself.
    EXPECT_EQ(LogCount("KeepAliveInterval:10000!"), 1);
    EXPECT_EQ(LogCount(peer.Url() + " closed by Stop!"), 1);
    RunFor(400ms);
    // Upgraded counts the handshakes since the peer began, so 1 means that no second socket was
    // ever opened.
    EXPECT_EQ(peer.Raw().Upgraded(), 1u);
    EXPECT_EQ(Eval("count('w', 'OnOpen')"), "1");
    Run("IO.WebSocketLauncher.Request('w', 'x', function() gone = true end)");
    EXPECT_EQ(LogCount("Request No WebSocketClient Tag w"), 1);
}

// A stop while a reconnection is pending must not bring the session back.
TEST_F(WsLauncher, StopDuringTheReconnectDelayStaysStopped) {
    StartSession("w", peer.Url(), ", 300");
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 0 and count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    // The close from the server side starts the 300 ms reconnect delay, and the Stop below has to
    // fall inside it.
    peer.Raw().CloseAll(1000, "bye");
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 1"));
    // Whoever still holds the client (a callback in flight, say) must not see it come back.
    auto held = IO::TALMOREX_WebSocketLauncher::ClientOf("w");
    Run("IO.WebSocketLauncher.Stop('w')");
    // Longer than the 300 ms delay, so a reconnection that was still pending would have happened
    // by now.
    RunFor(800ms);
    EXPECT_TRUE(held->Stopped());
    EXPECT_EQ(peer.Raw().Upgraded(), 1u);
    EXPECT_EQ(Eval("count('w', 'OnOpen')"), "1");
}

TEST_F(WsLauncher, SilentServerIsClosedByKeepAliveAndTheSessionComesBack) {
    peer.SetAnswerPings(false);
    // Interval 40 ms, dead line 1: after two unanswered pings the next tick closes.
    StartSession("w", peer.Url(), ", 100, 40, 1");
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 1", 10s));
    EXPECT_EQ(Eval("last('w', 'OnClose').text"), "ClosedByRemotePeer");
    // Pattern 3 is the ping. With a dead line of 1 the client must have sent at least two before
    // it gave up.
    EXPECT_GE(peer.CountOf(3), 2u);
    // Between the close and the new socket the tag holds no socket: code 8 and no lag, at once.
    Run(R"(
        IO.WebSocketLauncher.Request('w', 'x', function(err, data) code = err .. ':' .. #data end)
        IO.WebSocketLauncher.Lag('w', function(ms) lag = ms end)
    )");
    // No frame has run since the calls, so these callbacks ran inside them. The TCP launcher
    // delivers the same two answers through the pump instead.
    EXPECT_EQ(Eval("code"), "8:0");
    EXPECT_EQ(Eval("lag"), "2147483647");
    // If pings stayed unanswered, keep-alive would close the next session too.
    peer.SetAnswerPings(true);
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 2", 10s));
    Run("IO.WebSocketLauncher.Request('w', 'back', function(err, data) back = data end)");
    ASSERT_TRUE(RunUntil("back == 'back'"));
}

TEST_F(WsLauncher, RequestWhileOpeningFailsAtOnceWithCodeTwo) {
    Run("IO.WebSocketLauncher.Start('w', args('" + peer.Url() +
        "'), recorder('w')) "
        "IO.WebSocketLauncher.Request('w', 'early', function(err, data) early = err end)");
    // Start and Request run in one chunk, so the socket exists but its handshake is not done. That
    // gives code 2; code 8 is the answer when the tag has no socket at all.
    EXPECT_EQ(Eval("early"), "2");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    Run("IO.WebSocketLauncher.Request('w', 'later', function(err, data) later = data end)");
    ASSERT_TRUE(RunUntil("later == 'later'"));
    EXPECT_EQ(peer.CountOf(1), 1u);  // nothing of the early request reached the wire
}

TEST_F(WsLauncher, ConnectFailureReportsOnErrorAndRetries) {
    std::uint16_t port;
    {
        // The inner block destroys this peer at its end, which leaves a valid port number that
        // nobody listens on.
        WsSessionPeer gone;
        port = gone.Raw().Port();
    }
    StartSession("w", "ws://127.0.0.1:" + std::to_string(port) + "/");
    // A second error proves that the client tried again by itself after the first one.
    ASSERT_TRUE(RunUntil("count('w', 'OnError') >= 2"));
    EXPECT_NE(Eval("last('w', 'OnError').text"), "");
    EXPECT_GE(
        LogCount("127.0.0.1:" + std::to_string(port) + "/is error,reason is " + Eval("last('w', 'OnError').text")), 1);
    EXPECT_EQ(Eval("count('w', 'OnOpen')"), "0");
}

TEST_F(WsLauncher, StartErrorsAndUnknownTags) {
    // A malformed URL is raised as a Lua error, whereas the TCP launcher only logs a bad
    // connection string and returns.
    Run("ok, err = pcall(IO.WebSocketLauncher.Start, 'bad', args('not a uri'), recorder('bad'))");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_FALSE(IO::TALMOREX_WebSocketLauncher::Has("bad"));

    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    Run("ok, err = pcall(IO.WebSocketLauncher.Start, 'w', args('" + peer.Url() + "'), recorder('dup'))");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("same key"), std::string::npos);
    RunFor(300ms);
    EXPECT_EQ(peer.Raw().Upgraded(), 1u);  // the refused start opened nothing

    Run(R"(
        calls = 0
        IO.WebSocketLauncher.Request('none', 'x', function() calls = calls + 1 end)
        IO.WebSocketLauncher.Lag('none', function() calls = calls + 1 end)
        IO.WebSocketLauncher.Push('none', 'x')
        IO.WebSocketLauncher.Sub('none', 's')
        IO.WebSocketLauncher.Reconnect('none')
        IO.WebSocketLauncher.Stop('none')
    )");
    EXPECT_EQ(Eval("calls"), "0");
    // Each log line starts with the name of the operation, so the six calls can be checked one by
    // one.
    for (const char* op : {"Request", "Lag", "Push", "Sub", "Reconnect", "Stop"})
        EXPECT_EQ(LogCount(std::string(op) + " No WebSocketClient Tag none"), 1) << op;
}

TEST_F(WsLauncher, ScriptReconnectGivesFreshSerialsAndOneSession) {
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    Run("IO.WebSocketLauncher.Request('w', 'one', function(err, data) one = data end)");
    ASSERT_TRUE(RunUntil("one == 'one'"));
    Run("IO.WebSocketLauncher.Reconnect('w')");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 2"));
    // The replaced socket's close neither reports nor reconnects again.
    RunFor(400ms);
    // Two opens and no close: the reconnection asked for by the script replaces the socket
    // silently, so a script that waits for OnClose hears nothing.
    EXPECT_EQ(Eval("count('w', 'OnOpen')"), "2");
    EXPECT_EQ(Eval("count('w', 'OnClose')"), "0");
    Run("IO.WebSocketLauncher.Request('w', 'two', function(err, data) two = data end)");
    ASSERT_TRUE(RunUntil("two == 'two'"));
    auto requests = peer.Messages();
    std::vector<std::string> serials;
    for (const auto& m : requests)
        if (m.pattern == 1) serials.push_back(m.body.substr(0, 2));
    ASSERT_EQ(serials.size(), 2u);
    // Serials restart with every socket, so an answer can only be matched within the connection
    // that carried its request.
    EXPECT_EQ(serials[0], serials[1]);  // both serial 1
}

// The loop is shared: one launcher's StopAll leaves the other's sessions working.
TEST_F(WsLauncher, StopAllOfOneLauncherKeepsTheOtherLaunchersSessions) {
    session_peer::Peer tcp;
    Run("IO.Launcher.Start('t', args('127.0.0.1:" + std::to_string(tcp.Port()) + "'), recorder('t'))");
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('t', 'OnOpen') == 1 and count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(tcp.WaitForConnections(1, 2s));

    Run("IO.WebSocketLauncher.StopAll()");
    EXPECT_EQ(IO::TALMOREX_WebSocketLauncher::Count(), 0u);
    ASSERT_TRUE(RunUntil("count('w', 'OnClose') == 1"));
    // Session 't' still needs the loop, so stopping the other launcher's sessions must not end it.
    EXPECT_TRUE(IO::NetworkLoop::Running());
    Run("IO.Launcher.Request('t', 'alive', function(err, data) alive = data end) IO.Launcher.Lag('t', function(ms) lag "
        "= ms end)");
    ASSERT_TRUE(RunUntil("alive == 'alive' and lag ~= nil"));

    // The last launcher with sessions ends the loop; a later start brings it back.
    Run("IO.Launcher.StopAll()");
    ASSERT_TRUE(RunUntil("count('t', 'OnClose') == 1"));
    // No session is left in either launcher now, and the loop is already down by the time OnClose
    // has been seen.
    EXPECT_FALSE(IO::NetworkLoop::Running());
    Run("IO.Launcher.Request('t', 'x', function() end)");
    EXPECT_EQ(LogCount("No TcpClient Tag t"), 1);
    Run("IO.Launcher.Start('t2', args('127.0.0.1:" + std::to_string(tcp.Port()) + "'), recorder('t2'))");
    ASSERT_TRUE(RunUntil("count('t2', 'OnOpen') == 1"));
    Run("IO.Launcher.Request('t2', 'again', function(err, data) again = data end)");
    ASSERT_TRUE(RunUntil("again == 'again'"));
}

TEST_F(WsLauncher, DestroyingThePumpStopsTcpSessionsButNotWebSocketOnes) {
    session_peer::Peer tcp;
    Run("IO.Launcher.Start('t', args('127.0.0.1:" + std::to_string(tcp.Port()) + "'), recorder('t'))");
    StartSession("w", peer.Url());
    ASSERT_TRUE(RunUntil("count('t', 'OnOpen') == 1 and count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(tcp.WaitForConnections(1, 2s));
    // The pump goes away at once, and with it the TCP sessions: the checks below find the count at
    // zero without running a frame.
    engine::Object::DestroyImmediate(pump);
    EXPECT_FALSE(IO::UiLoop::Active);
    EXPECT_EQ(IO::TALMOREX_Launcher::Count(), 0u);
    // Index 0 is the peer's first connection; the peer sees the socket really close, not just the
    // tag disappear.
    EXPECT_TRUE(tcp.WaitForDisconnect(0, 2s));
    EXPECT_EQ(IO::TALMOREX_WebSocketLauncher::Count(), 1u);
    // The WebSocket session still answers; its events have no pump to reach the script through.
    Run("IO.WebSocketLauncher.Request('w', 'direct', function(err, data) direct = data end)");
    // Request answers on this launcher do not pass through the pump, so they still arrive. Events
    // such as OnPush do, so the push below is never heard.
    ASSERT_TRUE(RunUntil("direct == 'direct'"));
    peer.Push("lost");
    RunFor(300ms);
    EXPECT_EQ(Eval("count('w', 'OnPush')"), "0");
}

// wss: the server's self-signed certificate is refused until the test's CA is configured.
class SecureWsLauncher : public ScriptSessions {
protected:
    // The process id in the directory name keeps test processes that run side by side from
    // overwriting each other's certificate and key.
    void SetUp() override {
        ScriptSessions::SetUp();
        dir = std::filesystem::temp_directory_path() / ("net_wss_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(httpws_test::MakeSelfSignedCertificate(dir.string(), "localhost", cert));
    }
    // The directory goes last, because the certificate files in it belong to the sessions under
    // test.
    void TearDown() override {
        ScriptSessions::TearDown();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    httpws_test::TestCertificate cert;
};

TEST_F(SecureWsLauncher, SelfSignedCertificateIsRefusedUnlessItsCaIsConfigured) {
    httpws_test::WsPeerOptions options;
    // The files have to be set before the peer is built from these options, which makes it serve
    // wss instead of ws.
    options.certFile = cert.certFile;
    options.keyFile = cert.keyFile;
    WsSessionPeer peer(options);
    // The certificate was made for "localhost", so the URL has to use that name and not the
    // numeric address.
    ASSERT_EQ(peer.Url().rfind("wss://localhost:", 0), 0u);
    Run("IO.WebSocketLauncher.Start('s', args('" + peer.Url() + "'), recorder('s'))");
    ASSERT_TRUE(RunUntil("count('s', 'OnError') == 1"));
    EXPECT_EQ(Eval("count('s', 'OnOpen')"), "0");
    // A client keeps retrying after an error. Without this stop, 's' could connect as soon as the
    // CA below is accepted.
    Run("IO.WebSocketLauncher.Stop('s')");

    // A self-signed certificate is its own issuer, so the same file serves as the CA. The setting
    // is static and applies to connections made from here on.
    httpws::TlsSettings::SetCaFile(cert.certFile);
    Run("IO.WebSocketLauncher.Start('s2', args('" + peer.Url() + "'), recorder('s2'))");
    ASSERT_TRUE(RunUntil("count('s2', 'OnOpen') == 1"));
    Run("IO.WebSocketLauncher.Request('s2', 'secret', function(err, data) answer = err .. '|' .. data end)");
    ASSERT_TRUE(RunUntil("answer ~= nil"));
    EXPECT_EQ(Eval("answer"), "0|secret");
}

}  // namespace
}  // namespace net_test

namespace net_test {
namespace {

// The client reads the script's args object itself: a change after Start applies to the next
// reconnection.
TEST_F(WsLauncher, ChangedArgsApplyToTheNextReconnection) {
    WsSessionPeer second;
    // a is kept as a script global so that a later chunk can change the very object the client was
    // given.
    Run("a = args('" + peer.Url() + "') IO.WebSocketLauncher.Start('w', a, recorder('w'))");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    // The change comes before Reconnect in the same chunk, so the new socket already uses the
    // second URL.
    Run("a.ConnectionStr = '" + second.Url() + "' IO.WebSocketLauncher.Reconnect('w')");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 2"));
    // The peer counts the upgrade once its side of the handshake is done, which may come later.
    EXPECT_TRUE(RunUntilHost([&] { return second.Raw().Upgraded() == 1u; }));
    Run("IO.WebSocketLauncher.Request('w', 'moved', function(err, data) moved = data end)");
    ASSERT_TRUE(RunUntil("moved == 'moved'"));
    // The request was counted by the second peer, so the session really moved and did not just
    // reopen to the first one.
    EXPECT_EQ(second.CountOf(1), 1u);
}

}  // namespace
}  // namespace net_test
