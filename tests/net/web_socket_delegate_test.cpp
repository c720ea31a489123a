// Scripts speaking their own protocol over a raw package WebSocket through IO.WebSocketDelegate.
#include "net/web_socket_delegate.h"
#include "script_fixture.h"
#include "ws_test_peer.h"

namespace net_test {
namespace {

using WebSocketDelegateScript = ScriptSessions;

// Each handler appends one line to the script table seen, so the order of entries is the order in
// which events arrived. Two open handlers are bound to one socket to show that a second binding
// adds to the first instead of replacing it.
TEST_F(WebSocketDelegateScript, ScriptBindsEventsOpensSendsAndCloses) {
    httpws_test::WsTestPeer peer;
    Run("url = '" + peer.Url() + "'");
    Run(R"(
        local D = IO.WebSocketDelegate
        seen = {}
        local function note(s) seen[#seen + 1] = s end
        ws = D.CreateWebSocket(url)
        D.WebSocketOnOpenDelegate(ws, function(s) note('open:' .. tostring(s == ws)) end)
        D.WebSocketOnOpenDelegate(ws, function(s) note('open again') end)
        D.WebSocketOnMessageDelegate(ws, function(s, text) note('text:' .. text) end)
        D.WebSocketOnBinaryDelegate(ws, function(s, bytes) note('binary:' .. bytes) end)
        D.WebSocketOnClosedDelegate(ws, function(s, code, message) note('closed:' .. code .. ':' .. message) end)
        D.WebSocketOnErrorDelegate(ws, function(s, text) note('error:' .. text) end)
        D.Open(ws)
    )");
    ASSERT_TRUE(RunUntil("#seen == 2"));
    EXPECT_EQ(Eval("seen[1] .. ',' .. seen[2]"), "open:true,open again");
    // Without a length the string goes out as text and comes back as "text:hi"; with a length it
    // goes out as binary, so 'abcdef' with 3 comes back as "binary:abc".
    Run("IO.WebSocketDelegate.Send(ws, 'hi') IO.WebSocketDelegate.Send(ws, 'abcdef', 3)");
    ASSERT_TRUE(RunUntil("#seen == 4"));
    EXPECT_EQ(Eval("seen[3] .. ',' .. seen[4]"), "text:hi,binary:abc");  // only the given length goes out
    ASSERT_TRUE(peer.WaitForConnections(1));
    peer.CloseAll(4001, "done");
    ASSERT_TRUE(RunUntil("#seen == 5"));
    EXPECT_EQ(Eval("seen[5]"), "closed:4001:done");
    // Runs after the close was recorded, and no check follows: the calls only have to cope with
    // nil.
    Run("IO.WebSocketDelegate.Open(nil) IO.WebSocketDelegate.Send(nil, 'x') IO.WebSocketDelegate.Close(nil)");
}

TEST_F(WebSocketDelegateScript, OneArgumentSocketHasNoPingThreadAndFailuresReachTheErrorHandler) {
    std::uint16_t port;
    {
        // The inner scope destroys the peer, which leaves a port number that was just in use but
        // has no listener, so opening must fail.
        httpws_test::WsTestPeer gone;
        port = gone.Port();
    }
    Run("ws = IO.WebSocketDelegate.CreateWebSocket('ws://127.0.0.1:" + std::to_string(port) + "/')");
    // Built in C++ only to read the flag; this socket is never opened.
    auto ws = IO::TALMOREX_WebSocketDelegate::CreateWebSocket("ws://127.0.0.1:1/");
    EXPECT_FALSE(ws->StartPingThread);
    Run(R"(
        IO.WebSocketDelegate.WebSocketOnErrorDelegate(ws, function(s, text) err = text end)
        IO.WebSocketDelegate.Open(ws)
    )");
    ASSERT_TRUE(RunUntil("err ~= nil"));
    EXPECT_NE(Eval("err"), "");
}

}  // namespace
}  // namespace net_test
