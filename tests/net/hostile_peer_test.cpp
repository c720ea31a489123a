// Hostile peers against sessions driven from scripts: floods, storms and peers that never read. The
// queues' own counters stay under their caps and frames keep running (counted, not timed).
#include <atomic>
#include <thread>

#include "net/session/log_limiter.h"
#include "net/session/protocol.h"
#include "net/session/session.h"
#include "net/web_socket_client.h"
#include "script_fixture.h"
#include "tools/session_peer/peer.h"
#include "ws_session_peer.h"

namespace net_test {
namespace {

using session_peer::Peer;

class HostilePeer : public ScriptSessions {
protected:
    void SetUp() override {
        ScriptSessions::SetUp();
        IO::UiLoop::DispatchBudgetMs = 2;
        pump->DispatchInterval = 0;  // every frame, as a game that wants its pushes at once
    }
    void TearDown() override {
        EndFlood();
        ScriptSessions::TearDown();
        quarn::Session::ReadBacklogMax = 4u << 20;
        quarn::Session::SendQueueMax = 16u << 20;
        httpws::WebSocket::ReadBacklogMax = 4u << 20;
        httpws::WebSocket::SendQueueMax = 16u << 20;
        quarn::LogLimiter::LinesPerSecond = 20;
    }
    template <class F>
    void Flood(F sendOne) {
        flood = std::thread([this, sendOne] {
            while (!stopFlood && sendOne()) {}
        });
    }
    // Before the peer goes: a flood blocked on a session that stopped reading ends once it is closed.
    void EndFlood() {
        stopFlood = true;
        if (flood.joinable()) flood.join();
    }
    std::atomic<bool> stopFlood{false};
    std::thread flood;
};

TEST_F(HostilePeer, TcpPushFloodKeepsTheReadBacklogUnderItsCapAndFramesRunning) {
    quarn::Session::ReadBacklogMax = 64u << 10;
    IO::UiLoop::DispatchBudgetMs = 0;  // a slow game: one push a step, steps half a second apart
    pump->DispatchInterval = 0.5f;
    Peer peer;
    Run("pushes = 0 IO.Launcher.Start('t', args('127.0.0.1:" + std::to_string(peer.Port()) +
        "'), function(event) if event == 'OnPush' then pushes = pushes + 1 end end)");
    ASSERT_TRUE(peer.WaitForConnections(1, 5s));
    quarn::Bytes data(1000, 0x5a);
    Flood([&] { return peer.Push(data); });
    std::shared_ptr<quarn::Session> session;
    ASSERT_TRUE(
        RunUntilHost([&] { return (session = IO::TALMOREX_Launcher::ClientOf("t")->CurrentSession()) != nullptr; }));
    std::size_t most = 0;
    int frames = 0;
    for (; frames < 300; ++frames) {
        Frame();
        most = std::max(most, session->PendingReadBytes());
    }
    EXPECT_EQ(frames, 300);
    // One receive's pushes may land after the cap is reached.
    EXPECT_LE(most, quarn::Session::ReadBacklogMax + quarn::Session::kReceiveBufferSize + data.size());
    EXPECT_GE(most, quarn::Session::ReadBacklogMax);  // the flood did reach the cap
    EXPECT_GT(EvalInt("pushes"), 0);
    Run("IO.Launcher.Stop('t')");
    EndFlood();
}

TEST_F(HostilePeer, TcpPingStormFromAPeerThatNeverReadsClosesAtTheSendCap) {
    quarn::Session::SendQueueMax = 64u << 10;
    Peer peer;
    Run("IO.Launcher.Start('t', args('127.0.0.1:" + std::to_string(peer.Port()) + "', 60000), recorder('t'))");
    ASSERT_TRUE(RunUntil("count('t', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.WaitForConnections(1, 5s));
    peer.SetReading(false);
    quarn::Bytes storm;
    for (int i = 0; i < 2000; ++i) {
        auto ping = quarn::MakePing(static_cast<std::uint8_t>(i));
        auto frames = quarn::EncodeFrames(ping);
        storm.insert(storm.end(), frames.begin(), frames.end());
    }
    Flood([&] { return peer.SendRaw(storm); });
    auto session = IO::TALMOREX_Launcher::ClientOf("t")->CurrentSession();
    ASSERT_TRUE(session);
    std::size_t most = 0;
    int frames = 0;
    ASSERT_TRUE(RunUntilHost(
        [&] {
            ++frames;
            most = std::max(most, session->QueuedSendBytes());
            return Eval("count('t', 'OnClose')") == "1";
        },
        30s));
    EXPECT_EQ(Eval("last('t', 'OnClose').text"), "WriteError");
    EXPECT_GE(LogCount("Session:0 send queue over 65536 bytes, closing!"), 1);
    EXPECT_LE(most, quarn::Session::SendQueueMax);
    EXPECT_GT(frames, 1);
    Run("IO.Launcher.Stop('t')");
    peer.SetReading(true);
    EndFlood();
}

TEST_F(HostilePeer, WebSocketLargeMessageFloodKeepsTheReadBacklogUnderItsCap) {
    // One message fills it, so the cap is reached however slowly the peer writes.
    httpws::WebSocket::ReadBacklogMax = 1u << 20;
    IO::UiLoop::DispatchBudgetMs = 0;
    pump->DispatchInterval = 0.5f;
    WsSessionPeer peer;
    Run("pushes = 0 IO.WebSocketLauncher.Start('w', args('" + peer.Url() +
        "'), function(event) if event == 'OnPush' then pushes = pushes + 1 end end)");
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    auto client = IO::TALMOREX_WebSocketLauncher::ClientOf("w");
    ASSERT_TRUE(RunUntilHost([&] { return client->IsOpen(); }));
    std::string big(1u << 20, 'x');
    std::atomic<int> sent{0};
    // The peer queues without waiting: sixty megabytes back to back.
    Flood([&] {
        if (sent >= 60) return false;
        peer.Push(big);
        ++sent;
        return true;
    });
    std::size_t most = 0;
    int frames = 0;
    // At least 200 frames, and on a slow machine (a sanitizer build under load) until the first
    // message has reached the script and the backlog its cap, for 20 s at most.
    auto deadline = std::chrono::steady_clock::now() + 20s;
    for (; frames < 200 || ((most < httpws::WebSocket::ReadBacklogMax || EvalInt("pushes") == 0) &&
                            std::chrono::steady_clock::now() < deadline);
         ++frames) {
        Frame();
        if (auto* ws = client->Socket()) most = std::max(most, ws->PendingReadBytes());
    }
    EXPECT_GE(frames, 200);
    // The cap, plus the message read as it was reached and its copy on the way to the script.
    EXPECT_LE(most, httpws::WebSocket::ReadBacklogMax + 3 * (big.size() + 4));
    EXPECT_GE(most, httpws::WebSocket::ReadBacklogMax);
    EXPECT_GT(EvalInt("pushes"), 0);
    EndFlood();
}

TEST_F(HostilePeer, AWebSocketPeerThatNeverReadsEndsTheSessionAtTheSendCap) {
    httpws::WebSocket::SendQueueMax = 256u << 10;
    WsSessionPeer peer;
    Run("IO.WebSocketLauncher.Start('w', args('" + peer.Url() + "', 60000), recorder('w'))");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    peer.Raw().SetReading(false);
    auto client = IO::TALMOREX_WebSocketLauncher::ClientOf("w");
    Run("blob = string.rep('b', 60000)");
    std::size_t most = 0;
    int frames = 0;
    ASSERT_TRUE(RunUntilHost(
        [&] {
            ++frames;
            Run("if count('w', 'OnError') == 0 then for i = 1, 50 do IO.WebSocketLauncher.Push('w', blob) end end");
            if (auto* ws = client->Socket()) most = std::max(most, ws->QueuedSendBytes());
            return Eval("count('w', 'OnError')") == "1";
        },
        30s));
    EXPECT_EQ(Eval("last('w', 'OnError').text:sub(1, 15)"), "send queue full")
        << Eval("last('w', 'OnError').text") << " after " << most;
    EXPECT_LE(most, httpws::WebSocket::SendQueueMax);
    EXPECT_GT(frames, 1);
    peer.Raw().SetReading(true);
}

TEST_F(HostilePeer, AServerRequestStormWritesTheLogAtABoundedRate) {
    quarn::LogLimiter::LinesPerSecond = 5;
    WsSessionPeer peer;
    Run("IO.WebSocketLauncher.Start('w', args('" + peer.Url() + "'), recorder('w'))");
    ASSERT_TRUE(RunUntil("count('w', 'OnOpen') == 1"));
    ASSERT_TRUE(peer.Raw().WaitForConnections(1));
    for (int i = 0; i < 500; ++i) peer.Request(static_cast<std::uint16_t>(i), "q");
    peer.Push("after the storm");
    ASSERT_TRUE(RunUntil("count('w', 'OnPush') == 1", 10s));
    EXPECT_EQ(LogCount("Client shouldn't handle request!"), 5);
    // The next window opens with one line counting what was left out.
    RunFor(1100ms);
    peer.Request(1000, "q");
    ASSERT_TRUE(RunUntilHost([&] { return LogCount("log lines caused by the peer were left out") == 1; }));
    EXPECT_EQ(LogCount("WebSocketClient: 495 log lines caused by the peer were left out"), 1);
}

}  // namespace
}  // namespace net_test
