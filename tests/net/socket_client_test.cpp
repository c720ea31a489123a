// The legacy socket client driven from scripts against our own loopback peer.
#include <gtest/gtest.h>

#include "legacy_peer.h"
#include "legacy_script_fixture.h"
#include "net/legacy_frame.h"

namespace net_test {
namespace {

using Bytes = LegacyPeer::Bytes;
using namespace std::chrono_literals;

// Every "Socket" message as a row of `msgs`: code, data (nil for events) and whether the client
// argument is the client the script made.
const char* kSocketScript = R"(
    msgs = {}
    NotificationToLua.OnSocketMessage = function(client, code, data)
        msgs[#msgs + 1] = { code = code, data = data, same = client == c }
    end
    function codes()
        local out = {}
        for _, m in ipairs(msgs) do out[#out + 1] = tostring(m.code) .. ":" .. (m.data and #m.data or "nil") end
        return table.concat(out, " ")
    end
    function hex(s)
        return (s:gsub(".", function(ch) return string.format("%02X", ch:byte()) end))
    end
    c = SocketClient.New()
)";

class SocketClientTest : public MessageScripts {
protected:
    void SetUp() override {
        MessageScripts::SetUp();
        Run(kSocketScript);
    }
    void TearDown() override {
        Run("c:Close()");
        hall::TALMOREX_SocketClient::ConnectTimeoutMs = 10000;
        hall::TALMOREX_SocketClient::MaxFrameLength = 16 * 1024 * 1024;
        MessageScripts::TearDown();
    }
    void ConnectTo(LegacyPeer& peer) {
        Run("c:Connect('127.0.0.1', " + std::to_string(peer.port()) + ")");
        ASSERT_TRUE(RunUntil("#msgs >= 1"));
        ASSERT_EQ(Eval("codes()"), "-1:nil");
        ASSERT_EQ(Eval("c.ConnectionStatus"), "1");
        ASSERT_TRUE(peer.WaitFor([&] { return peer.Connections() == 1; }));
    }
};

TEST_F(SocketClientTest, SendWritesBothHeaderLayoutsExactly) {
    LegacyPeer peer;
    Run("c:Send(100, 'abc', 1, 7)");  // not connected yet: dropped without notice
    ConnectTo(peer);
    Run("c:Send(100, '\\176\\177\\178', 1, 7)");
    Bytes basic = {0x0E, 0, 0, 0, 0x01, 0x07, 0x00, 0, 0, 0, 0, 0, 0, 0x64, 0x00, 0xB0, 0xB1, 0xB2};
    ASSERT_TRUE(peer.WaitFor([&] { return peer.Received().size() >= basic.size(); }));
    Run("c:SendVoice(100, '\\176\\177\\178', 39, 7)");
    Bytes extended = {0x12, 0, 0, 0, 0x04, 0x07, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x04, 0x64, 0, 0, 0, 0xB0, 0xB1, 0xB2};
    Bytes both = basic;
    both.insert(both.end(), extended.begin(), extended.end());
    ASSERT_TRUE(peer.WaitFor([&] { return peer.Received().size() >= both.size(); }));
    EXPECT_EQ(peer.Received(), both);
    // A server id over 16 bits keeps its low 16 bits in the basic header; omitted, it is 0.
    Run("c:Send(2, '', 3, 0x12345)  c:Send(2, '', 3)");
    ASSERT_TRUE(peer.WaitFor([&] { return peer.Received().size() >= both.size() + 30; }));
    Bytes all = peer.Received();
    Bytes tail(all.begin() + static_cast<long>(both.size()), all.end());
    EXPECT_EQ(tail, (Bytes{11, 0, 0, 0, 3, 0x45, 0x23, 0, 0, 0, 0, 0, 0, 2, 0,
                           11, 0, 0, 0, 3, 0,    0,    0, 0, 0, 0, 0, 0, 2, 0}));
}

TEST_F(SocketClientTest, ReceivedFramesBecomeMessagesInOrder) {
    LegacyPeer peer;
    ConnectTo(peer);
    Bytes burst;
    auto add = [&](const Bytes& b) { burst.insert(burst.end(), b.begin(), b.end()); };
    add(LegacyPeer::Frame(1039, {'x', 'y'}, 70000));  // extended: posted under 70000
    add(LegacyPeer::Frame(10147, {'v'}));             // voice: dropped
    add(LegacyPeer::Frame(5, {}));                    // 11-byte payload: empty data
    add({4, 0, 0, 0, 1, 2, 3, 4});                    // 4-byte payload: ignored
    add({0, 0, 0, 0});                                // zero length: ignored
    add(LegacyPeer::Frame(6, {'a', 'b', 'c'}));
    Bytes split = LegacyPeer::Frame(7, {'s', 'p', 'l', 'i', 't'});
    add(Bytes(split.begin(), split.begin() + 6));
    peer.Send(burst);
    ASSERT_TRUE(RunUntil("#msgs >= 4"));
    RunFor(50ms);
    EXPECT_EQ(Eval("codes()"), "-1:nil 70000:2 5:0 6:3");
    peer.Send(Bytes(split.begin() + 6, split.end()));
    ASSERT_TRUE(RunUntil("#msgs >= 5"));
    EXPECT_EQ(Eval("msgs[5].code .. ' ' .. msgs[5].data"), "7 split");
    EXPECT_EQ(Eval("msgs[2].data"), "xy");
    EXPECT_EQ(Eval("msgs[2].same and msgs[1].same"), "true");
}

TEST_F(SocketClientTest, ConnectionEventsAndTheirLogLines) {
    {
        LegacyPeer peer;
        ConnectTo(peer);
        peer.CloseNewest();
        ASSERT_TRUE(RunUntil("#msgs >= 2"));
        EXPECT_EQ(Eval("codes()"), "-1:nil -3:nil");
        EXPECT_EQ(LogCount("SocketErrorCode: bytesRead < 1"), 1);
        Run("c:Send(1, 'late', 1)");  // closed: dropped without an event
        RunFor(50ms);
        EXPECT_EQ(Eval("#msgs"), "2");
    }
    // Refused: nothing listens on the port any more.
    int port = 0;
    {
        LegacyPeer gone;
        port = gone.port();
    }
    Run("msgs = {} c:Connect('127.0.0.1', " + std::to_string(port) + ")");
    ASSERT_TRUE(RunUntil("#msgs >= 1"));
    EXPECT_EQ(Eval("codes()"), "-2:nil");
    EXPECT_EQ(Eval("c.ConnectionStatus"), "0");
    EXPECT_EQ(LogCount("SocketErrorCode: 111"), 1);

    Run("msgs = {} c:Connect('no such host.invalid', 1)");
    ASSERT_TRUE(RunUntil("#msgs >= 1"));
    EXPECT_EQ(Eval("codes()"), "-2:nil");
    EXPECT_EQ(LogCount("SocketErrorCode: Parse ip from no such host.invalid failed"), 1);
}

TEST_F(SocketClientTest, ConnectThatNeverCompletesTimesOut) {
    hall::TALMOREX_SocketClient::ConnectTimeoutMs = 300;
    LegacyPeer full(/*accept=*/false);
    full.FillQueue();
    auto started = std::chrono::steady_clock::now();
    Run("c:Connect('127.0.0.1', " + std::to_string(full.port()) + ")");
    // Another client's connect completing meanwhile does not cut this one's wait short.
    LegacyPeer good;
    Run("other = SocketClient.New() other:Connect('127.0.0.1', " + std::to_string(good.port()) + ")");
    ASSERT_TRUE(good.WaitFor([&] { return good.Connections() == 1; }));
    ASSERT_TRUE(RunUntil("#msgs >= 2", 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 290ms);
    EXPECT_EQ(Eval("msgs[1].code .. ' ' .. msgs[2].code .. ' ' .. tostring(msgs[2].same)"), "-1 -2 true");
    Run("other:Close() msgs = { msgs[2] }");
    EXPECT_EQ(Eval("codes()"), "-2:nil");
    EXPECT_EQ(LogCount("Socket Connect Timeout."), 1);
    RunFor(100ms);
    EXPECT_EQ(Eval("#msgs"), "1");  // the abandoned attempt reports nothing later
}

TEST_F(SocketClientTest, ReconnectClosesThePreviousConnection) {
    LegacyPeer peer;
    ConnectTo(peer);
    Run("c:ReConnect()");
    ASSERT_TRUE(RunUntil("#msgs >= 2"));
    ASSERT_TRUE(peer.WaitFor([&] { return peer.Connections() == 2 && peer.Ended(0); }));
    RunFor(50ms);
    EXPECT_EQ(Eval("codes()"), "-1:nil -1:nil");  // the old connection's end is not reported
    peer.Send(LegacyPeer::Frame(9, {'n'}));
    ASSERT_TRUE(RunUntil("#msgs >= 3"));
    EXPECT_EQ(Eval("msgs[3].code"), "9");
}

// Bad lengths followed by endless bytes: the client gives up with its error at once, without
// buffering what follows, and the flood stops because the connection is gone.
TEST_F(SocketClientTest, AbsurdOrBrokenFramesEndTheConnection) {
    hall::TALMOREX_SocketClient::MaxFrameLength = 64 * 1024;
    struct Case {
        const char* name;
        Bytes head;
        const char* log;
    };
    const Case cases[] = {
        {"absurd", {0xFF, 0xFF, 0xFF, 0x7F}, "Legacy frame length 2147483647 is over the limit of 65536 bytes"},
        {"over the limit", {0x01, 0x00, 0x01, 0x00}, "Legacy frame length 65537 is over the limit"},
        {"negative", {0x00, 0x00, 0x00, 0x80}, "Legacy frame announces a negative length"},
        {"short extended header",
         {12, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x0F, 0x04, 9},
         "too short for its extended command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LegacyPeer peer;
        Run("msgs = {}");
        ConnectTo(peer);
        peer.Flood(c.head, 0x41, 256u * 1024 * 1024);
        ASSERT_TRUE(RunUntil("#msgs >= 2"));
        EXPECT_EQ(Eval("codes()"), "-1:nil -2:nil");
        EXPECT_EQ(LogCount(c.log), 1);
        ASSERT_TRUE(peer.WaitFor([&] { return peer.FloodEnded(); }, 10s));
        EXPECT_LT(peer.Flooded(), 64u * 1024 * 1024);
    }
}

TEST(LegacyFrameCutter, BuffersAtMostOneFrameWhateverArrives) {
    using IO::legacy::FrameCutter;
    const std::int32_t limit = 4096;
    std::vector<std::pair<int, std::size_t>> got;
    auto sink = [&](std::int32_t cmd, Bytes body) { got.emplace_back(cmd, body.size()); };

    // Zero and short lengths over and over: ignored, nothing held.
    FrameCutter small(limit);
    Bytes zeros(1 << 20, 0);
    small.Feed(zeros.data(), zeros.size(), sink);
    EXPECT_EQ(small.Buffered(), 0u);
    Bytes shorts;
    for (int i = 0; i < 10000; ++i) shorts.insert(shorts.end(), {3, 0, 0, 0, 1, 2, 3});
    small.Feed(shorts.data(), shorts.size(), sink);
    EXPECT_EQ(small.Buffered(), 0u);
    EXPECT_TRUE(got.empty());

    // A frame at the limit arriving a byte at a time, then endless bytes after it.
    FrameCutter exact(limit);
    Bytes frame = LegacyPeer::Frame(8, Bytes(limit - 11, 7));
    std::size_t most = 0;
    for (std::uint8_t b : frame) {
        exact.Feed(&b, 1, sink);
        most = std::max(most, exact.Buffered());
    }
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::pair<int, std::size_t>{8, limit - 11}));
    EXPECT_LE(most, static_cast<std::size_t>(limit) + 4);
    Bytes endless(8192, 0x7F);
    EXPECT_THROW(exact.Feed(endless.data(), endless.size(), sink), IO::legacy::FrameError);
}

}  // namespace
}  // namespace net_test
