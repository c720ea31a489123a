// Scripts drive TCP sessions through IO.Launcher against the loopback session peer.
#include <condition_variable>
#include <mutex>

#include "script_fixture.h"
#include "tools/session_peer/peer.h"

namespace net_test {
namespace {

using session_peer::Peer;

// Googletest builds a new fixture for each test, so each one gets its own peer and port, and the
// counts of connections and messages start from nothing.
class TcpLauncher : public ScriptSessions {
protected:
    // The tag is used twice, as the launcher's key and as the recorder's name, which is why
    // count('a', ...) finds the events of session 'a'. The call returns before the connection is
    // up, so a test has to wait for OnOpen before it relies on the session.
    void StartSession(const std::string& tag = "t") {
        Run("IO.Launcher.Start('" + tag + "', args('127.0.0.1:" + std::to_string(peer.Port()) + "'), recorder('" + tag +
            "'))");
    }
    // The client may see its connection before the peer has finished accepting it.
    void Opened(int connections = 1) {
        // The number is a running total since the start, not the connections open now: after one
        // reconnection it is 2. A failed ASSERT only leaves this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(RunUntil("count('t', 'OnOpen') == " + std::to_string(connections)));
        ASSERT_TRUE(peer.WaitForConnections(connections, 2s));
    }
    Peer peer;
};

TEST_F(TcpLauncher, RequestsPushesSubscriptionsLagAndServerPushesReachTheScript) {
    StartSession();
    ASSERT_NO_FATAL_FAILURE(Opened());
    EXPECT_EQ(Eval("last('t', 'OnOpen').text .. '|' .. #last('t', 'OnOpen').data"), "0|0");

    // In a raw string C++ leaves \0 alone and Lua turns it into a NUL byte, so the request body is
    // 5 + 1 + 5 = 11 bytes. The last line records how many answers had arrived before the chunk
    // ended.
    Run(R"(
        answers = {}
        IO.Launcher.Request('t', 'hello\0world', function(err, data) answers[#answers + 1] = { err = err, data = data, main = on_main() } end)
        IO.Launcher.Push('t', 'p1')
        IO.Launcher.Sub('t', 'news')
        IO.Launcher.Lag('t', function(ms) lag = ms end)
        direct = #answers
    )");
    EXPECT_EQ(Eval("direct"), "0");  // TCP answers come through the pump, never inside the call
    ASSERT_TRUE(RunUntil("#answers == 1 and lag ~= nil"));
    // The length is given because a plain literal would end at the NUL: 2 for "0|", 11 for the
    // body and 5 for "|true" make 18.
    EXPECT_EQ(Eval("answers[1].err .. '|' .. answers[1].data .. '|' .. tostring(answers[1].main)"),
              std::string("0|hello\0world|true", 18));
    // 2147483647 is what Lag hands over when there is no session, so a smaller value shows that a
    // round trip was really measured.
    EXPECT_LT(EvalInt("lag"), 2147483647);
    EXPECT_GE(EvalInt("lag"), 0);
    // Byte 0 of a message is its pattern: 0 for a push, 5 for a subscription. Neither carries a
    // serial, so the text starts at byte 1.
    auto push = peer.NextMessageOf(0, 2s);
    ASSERT_TRUE(push);
    EXPECT_EQ(std::string(push->message.begin() + 1, push->message.end()), "p1");
    auto sub = peer.NextMessageOf(5, 2s);
    ASSERT_TRUE(sub);
    EXPECT_EQ(std::string(sub->message.begin() + 1, sub->message.end()), "news");

    ASSERT_TRUE(peer.Push({'s', 'r', 'v', 0, 1}));
    ASSERT_TRUE(RunUntil("count('t', 'OnPush') == 1"));
    EXPECT_EQ(Eval("last('t', 'OnPush').text .. '|' .. last('t', 'OnPush').data"), std::string("0|srv\0\1", 7));
    EXPECT_EQ(Eval("all_on_main()"), "true");
}

TEST_F(TcpLauncher, ServerRequestsAreRefusedWithAWarningAndNoAnswer) {
    StartSession();
    ASSERT_NO_FATAL_FAILURE(Opened());
    // Pattern 1 marks a request; the next two bytes are its serial and the rest is the body. Two
    // different serials are sent so that the warning is seen once per request.
    ASSERT_TRUE(peer.SendMessage({1, 7, 0, 'q'}));
    ASSERT_TRUE(peer.SendMessage({1, 8, 0, 'q'}));
    ASSERT_TRUE(RunUntilHost([&] { return LogCount("Client shouldn't handle request!") == 2; }));
    // This request also serves as a marker. TCP keeps order, so a response written before it would
    // reach the peer ahead of it, and the peer's message list can be checked without a further
    // wait.
    Run("IO.Launcher.Request('t', 'after', function(err, data) after = data end)");
    ASSERT_TRUE(RunUntil("after == 'after'"));
    for (const auto& m : peer.MessagesSoFar()) EXPECT_NE(m.pattern(), 2) << "a response was sent";
}

TEST_F(TcpLauncher, RemoteCloseReportsTheReasonAndReconnects) {
    StartSession();
    ASSERT_NO_FATAL_FAILURE(Opened());
    peer.Close();
    ASSERT_TRUE(RunUntil("count('t', 'OnClose') == 1"));
    EXPECT_EQ(Eval("last('t', 'OnClose').text"), "ClosedByRemotePeer");
    // The peer only dropped the connection and still listens, so the client's own retry succeeds
    // without any call from the script.
    ASSERT_TRUE(RunUntil("count('t', 'OnOpen') == 2"));
    EXPECT_TRUE(peer.WaitForConnections(2, 1s));
    Run("IO.Launcher.Request('t', 'again', function(err, data) again = data end)");
    ASSERT_TRUE(RunUntil("again == 'again'"));
    EXPECT_EQ(Eval("all_on_main()"), "true");
}

TEST_F(TcpLauncher, BadConnectionStringsRegisterNothing) {
    // The first two fail on the number of parts, three and one where two are needed. The other two
    // split correctly but have a bad port; "80x" shows that leading digits alone are not accepted.
    struct Case {
        const char* connection;
        const char* log;
    } cases[] = {
        {"a:b:c", "Invalid connection string : a:b:c"},
        {"127.0.0.1", "Invalid connection string : 127.0.0.1"},
        {"127.0.0.1:xx", "Invalid port : xx"},
        {"127.0.0.1:80x", "Invalid port : 80x"},
    };
    for (const auto& c : cases) {
        Run(std::string("IO.Launcher.Start('bad', args('") + c.connection + "'), recorder('bad'))");
        EXPECT_EQ(LogCount(c.log), 1) << c.connection;
        EXPECT_FALSE(IO::TALMOREX_Launcher::Has("bad")) << c.connection;
    }
    // Gives an event from another thread time to arrive, since an empty list right after the calls
    // would prove little.
    RunFor(300ms);
    EXPECT_EQ(Eval("#events"), "0");
}

// Port 0 passes the launcher's parsing; the client refuses it on the start thread, where nothing
// above would catch it: the script hears it as the session's error.
TEST_F(TcpLauncher, PortZeroIsReportedAsAnErrorInsteadOfEndingTheProcess) {
    Run("IO.Launcher.Start('z', args('127.0.0.1:0'), recorder('z'))");
    // The tag is registered although the start is going to fail, and the error does not remove it.
    // The script has to call Stop to free it.
    EXPECT_TRUE(IO::TALMOREX_Launcher::Has("z"));
    ASSERT_TRUE(RunUntil("count('z', 'OnError') == 1"));
    EXPECT_EQ(Eval("last('z', 'OnError').text"), "Address must be set before start!");
    Run("IO.Launcher.Stop('z')");
    EXPECT_FALSE(IO::TALMOREX_Launcher::Has("z"));
}

TEST_F(TcpLauncher, UnknownTagsLogAndNeverCallBack) {
    Run(R"(
        calls = 0
        IO.Launcher.Request('none', 'x', function() calls = calls + 1 end)
        IO.Launcher.Lag('none', function() calls = calls + 1 end)
        IO.Launcher.Push('none', 'x')
        IO.Launcher.Sub('none', 's')
        IO.Launcher.Reconnect('none')
        IO.Launcher.Stop('none')
    )");
    RunFor(300ms);
    EXPECT_EQ(Eval("calls"), "0");
    // One line for each of the six calls above. A script cannot count on its callback when the tag
    // is unknown, because Request and Lag then only log.
    EXPECT_EQ(LogCount("No TcpClient Tag none"), 6);
}

TEST_F(TcpLauncher, RequestAndLagWithoutASessionAnswerAtTheNextTick) {
    // This has to come before the start, or the connection could succeed and the answers would be
    // ordinary ones.
    peer.StopListening();
    // Nobody listens: the session never comes up; the callbacks still come, once, through the pump.
    StartSession();
    Run(R"(
        codes = {}
        IO.Launcher.Request('t', 'x', function(err, data) codes[#codes + 1] = err .. ':' .. #data end)
        IO.Launcher.Lag('t', function(ms) lag = ms end)
    )");
    // No frame has run since the calls, so nothing may have been answered yet, even though the
    // failure is already certain.
    EXPECT_EQ(Eval("#codes"), "0");
    ASSERT_TRUE(RunUntil("#codes == 1 and lag ~= nil"));
    // Error code 8 with empty data stands for a missing session; Lag reports the largest 32-bit
    // signed integer instead of an error.
    EXPECT_EQ(Eval("codes[1]"), "8:0");
    EXPECT_EQ(Eval("lag"), "2147483647");
    // Further frames would reveal a second call of the same callback.
    RunFor(200ms);
    EXPECT_EQ(Eval("#codes"), "1");
}

TEST_F(TcpLauncher, DuplicateTagIsAScriptErrorAndKeepsTheFirstSession) {
    StartSession();
    ASSERT_TRUE(RunUntil("count('t', 'OnOpen') == 1"));
    // The refusal is raised as a Lua error, and pcall turns it into values that the test can read
    // instead of ending the chunk.
    Run("ok, err = pcall(IO.Launcher.Start, 't', args('127.0.0.1:" + std::to_string(peer.Port()) +
        "'), recorder('dup'))");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("same key"), std::string::npos) << Eval("err");
    RunFor(300ms);
    EXPECT_EQ(peer.Accepted(), 1);  // nothing was started for the refused tag
    Run("IO.Launcher.Request('t', 'still', function(err, data) still = data end)");
    ASSERT_TRUE(RunUntil("still == 'still'"));
}

TEST_F(TcpLauncher, StopReportsStopAndForgetsTheTag) {
    StartSession("a");
    StartSession("b");
    ASSERT_TRUE(RunUntil("count('a', 'OnOpen') == 1 and count('b', 'OnOpen') == 1"));
    Run("IO.Launcher.Stop('a')");
    ASSERT_TRUE(RunUntil("count('a', 'OnClose') == 1"));
    EXPECT_EQ(Eval("last('a', 'OnClose').text"), "Stop");
    Run("IO.Launcher.Request('a', 'x', function() gone = true end)");
    // The tag is forgotten as soon as Stop returns, so a later request takes the unknown-tag path
    // and its callback never sets gone.
    EXPECT_EQ(LogCount("No TcpClient Tag a"), 1);
    Run("IO.Launcher.Request('b', 'x', function(err, data) b_answer = data end)");
    ASSERT_TRUE(RunUntil("b_answer == 'x'"));

    Run("IO.Launcher.StopAll()");
    // The registry is empty at once, while OnClose still has to travel through the pump; hence the
    // wait on the next line.
    EXPECT_EQ(IO::TALMOREX_Launcher::Count(), 0u);
    ASSERT_TRUE(RunUntil("count('b', 'OnClose') == 1"));
    EXPECT_EQ(Eval("last('b', 'OnClose').text"), "Stop");
    RunFor(300ms);
    EXPECT_EQ(Eval("count('a', 'OnOpen') + count('b', 'OnOpen')"), "2");  // no reconnection after a stop
    EXPECT_EQ(Eval("gone"), "nil");
}

// A name that never resolves and a peer that never answers: Stop must not hold up a frame.
TEST_F(TcpLauncher, StopNeverBlocksAFrame) {
    // The resolver lambda uses these locals by reference from a start thread, so that thread must
    // be finished before the test returns.
    std::mutex m;
    std::condition_variable cv;
    bool released = false;
    std::atomic<bool> resolving{false};
    quarn::Client::SetDefaultResolver([&](const std::string&) -> std::vector<quarn::Client::Address> {
        resolving = true;
        std::unique_lock lock(m);
        // The wait is bounded, so a test that fails early cannot leave the start thread blocked
        // for good.
        cv.wait_for(lock, 10s, [&] { return released; });
        throw std::runtime_error("never resolves");
    });
    peer.SetAnswerPings(false);
    peer.SetAnswerRequests(false);
    StartSession("silent");
    Run("IO.Launcher.Start('nowhere', args('never.resolves.invalid:4000'), recorder('nowhere'))");
    ASSERT_TRUE(RunUntil("count('silent', 'OnOpen') == 1"));
    // Stopping 'nowhere' before its thread has entered the resolver would not exercise the blocked
    // case.
    ASSERT_TRUE(RunUntilHost([&] { return resolving.load(); }));
    Run("IO.Launcher.Request('silent', 'x', function() end)");
    int frames = 0;
    Run("IO.Launcher.Stop('nowhere')");
    Run("IO.Launcher.Stop('silent')");
    for (; frames < 20; ++frames) Frame();
    bool resolverStillWaiting;
    {
        std::lock_guard lock(m);
        resolverStillWaiting = !released;
        // Set under the mutex, so the waiting thread cannot miss the change between testing its
        // predicate and going to sleep.
        released = true;
    }
    cv.notify_all();
    EXPECT_EQ(frames, 20);
    EXPECT_TRUE(resolverStillWaiting);  // the frames ran while the name was still resolving
    EXPECT_EQ(IO::TALMOREX_Launcher::Count(), 0u);
    // At exit what is left is joined within a deadline.
    IO::TALMOREX_Launcher::JoinStartThreads(5s);
    EXPECT_EQ(IO::TALMOREX_Launcher::StartThreadsLeft(), 0u);
    // The default outlives this test, and the lambda refers to locals that are about to disappear,
    // so it has to be taken out here.
    quarn::Client::SetDefaultResolver({});
}

TEST_F(TcpLauncher, InitOnBothLaunchersLeavesOneLoopThread) {
    // The counter covers the whole process and earlier tests may have raised it, so only the
    // difference counts: four Init calls and one start add a single thread.
    std::size_t before = IO::NetworkLoop::ThreadsStarted();
    Run("IO.WebSocketLauncher.Init() IO.Launcher.Init() IO.Launcher.Init() IO.WebSocketLauncher.Init()");
    StartSession();
    EXPECT_EQ(IO::NetworkLoop::ThreadsStarted(), before + 1);
    EXPECT_TRUE(IO::NetworkLoop::Running());
}

}  // namespace
}  // namespace net_test
