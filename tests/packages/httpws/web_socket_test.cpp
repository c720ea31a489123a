/*
 * Tests the WebSocket client against WsTestPeer, a silent listener and a Python server. Tests open
 * a socket, attach a Recorder and pump the main-thread queue until the expected events have
 * arrived. Checks that something happens once pump a little longer, so that a surplus event would
 * show up. The main-thread queue, the event dispatcher and the CA file are process-wide, so the
 * fixture resets them around each test.
 */
#include "packages/httpws/web_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "child_process.h"
#include "packages/httpws/dispatcher.h"
#include "packages/httpws/tls_settings.h"
#include "pump.h"
#include "ws_test_peer.h"

using namespace httpws;
using namespace httpws_test;
using namespace std::chrono_literals;

namespace {

// Everything a socket raised, and whether it ran on the main thread.
struct Recorder {
    int opens = 0, closes = 0, errors = 0, descs = 0;
    std::vector<std::string> texts;
    std::vector<Bytes> binaries;
    std::uint16_t closeCode = 0;
    std::string closeReason, errorText, desc;
    // Stays true once one checked event has run on another thread.
    bool offMainThread = false;
    // A socket released at the end of a test may still raise its close in a later test's pump,
    // after this recorder is gone: its handlers then do nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ~Recorder() { *alive = false; }

    // The recorder must outlive the calls that count, but not the socket: handlers check the token
    // before they touch this.
    void Bind(WebSocket& ws) {
        std::weak_ptr<bool> token = alive;
        // Captures only the weak token, so it can be called after the recorder is destroyed. It
        // then returns false, because the lock fails or the flag has been cleared.
        auto live = [token] {
            auto t = token.lock();
            return t && *t;
        };
        auto check = [this] { offMainThread |= !engine::MainThread::IsCurrent(); };
        ws.OnOpen.Add([this, live, check](WebSocket&) {
            // The comma keeps both the thread check and the count under the if; as separate
            // statements the second would run for a dead recorder.
            if (live()) check(), ++opens;
        });
        ws.OnMessage.Add([this, live, check](WebSocket&, const std::string& t) {
            if (live()) check(), texts.push_back(t);
        });
        ws.OnBinary.Add([this, live, check](WebSocket&, const Bytes& b) {
            if (live()) check(), binaries.push_back(b);
        });
        ws.OnClosed.Add([this, live, check](WebSocket&, std::uint16_t code, const std::string& reason) {
            if (live()) check(), ++closes, closeCode = code, closeReason = reason;
        });
        ws.OnError.Add([this, live, check](WebSocket&, const std::optional<WebSocketError>& e) {
            if (live()) check(), ++errors, errorText = ErrorText(e);
        });
        ws.OnErrorDesc.Add([this, live](WebSocket&, const std::string& d) {
            if (live()) ++descs, desc = d;
        });
    }
    // True for a normal close as well as for an error, so a wait on it does not hang until the
    // time-out when the wrong one arrives; the counters then tell which it was.
    bool Ended() const { return closes + errors > 0; }
};

// The period of 251 does not divide the usual block sizes: index 256 holds 5, not 0, so a lost,
// repeated or swapped 256-byte block changes the data.
Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i % 251);
    return b;
}

class WebSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::MainThread::ResetForTests();
        EventDispatcher::Set(nullptr);
        TlsSettings::SetCaFile("");
    }
    void TearDown() override {
        TlsSettings::SetCaFile("");
        EventDispatcher::Set(nullptr);
    }

    // Opens and binds after Open: events are queued, so the open event is not missed.
    std::shared_ptr<WebSocket> OpenTo(const std::string& url, Recorder& rec) {
        auto ws = WebSocket::Create(url);
        ws->Open();
        rec.Bind(*ws);
        return ws;
    }
};

TEST_F(WebSocketTest, OpensEchoesAndClosesOnTheMainThread) {
    WsTestPeer peer;
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
    EXPECT_TRUE(ws->IsOpen());

    EXPECT_TRUE(ws->Send(Bytes{1, 2, 3}));
    EXPECT_TRUE(ws->Send(std::string("hello")));
    ASSERT_TRUE(PumpUntil([&] { return rec.binaries.size() == 1 && rec.texts.size() == 1; }));
    EXPECT_EQ(rec.binaries[0], (Bytes{1, 2, 3}));
    EXPECT_EQ(rec.texts[0], "hello");
    // The peer stores a message before it echoes it, so both are present once the echoes have
    // arrived.
    auto got = peer.Received();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(got[0].text);
    EXPECT_TRUE(got[1].text);

    ws->Close();
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.closes, 1);
    EXPECT_EQ(rec.errors, 0);
    EXPECT_EQ(rec.closeCode, WebSocket::kNormalClosure);
    // The peer notes the close on its own thread. It stores the code before it raises this count,
    // so the next line does not race with it.
    ASSERT_TRUE(peer.WaitForClosedConnections(1));
    EXPECT_EQ(peer.CloseCodes(), std::vector<std::uint16_t>{1000});
    EXPECT_FALSE(ws->Send(Bytes{1}));
    ws->Close();  // already ended: nothing more
    PumpFor(50ms);
    EXPECT_EQ(rec.closes, 1);
    EXPECT_EQ(rec.opens, 1);
    EXPECT_FALSE(rec.offMainThread);
}

TEST_F(WebSocketTest, LargeMessagesTravelWholeBothWays) {
    WsTestPeer peer;
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
    // 100000 is more than the 65535 a 16-bit frame length can express, so the message has to use
    // the longer length form or be split and joined again.
    const Bytes big = Pattern(100000);
    ws->Send(big);
    ws->Send(Pattern(4096));
    ws->Send(std::string(100000, 'x'));
    ASSERT_TRUE(PumpUntil([&] { return rec.binaries.size() == 2 && rec.texts.size() == 1; }));
    EXPECT_EQ(rec.binaries[0], big);
    EXPECT_EQ(rec.binaries[1], Pattern(4096));
    EXPECT_EQ(rec.texts[0], std::string(100000, 'x'));
    auto got = peer.Received();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].payload.size(), 100000u);
}

TEST_F(WebSocketTest, PeerRepliesAndPushesInOrder) {
    WsTestPeer peer;
    // Each message gets two answers, one binary and one text: 'q' brings back "re:q" and then
    // "second".
    peer.SetReply([](const WsPeerMessage& m) {
        return std::vector<WsPeerMessage>{{false, "re:" + m.payload}, {true, "second"}};
    });
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
    // The client may be open before the peer's accept handler has run; Push keeps the message for
    // that case.
    peer.PushBinary("pushed");
    ASSERT_TRUE(PumpUntil([&] { return rec.binaries.size() == 1; }));
    ws->Send(Bytes{'q'});
    ASSERT_TRUE(PumpUntil([&] { return rec.binaries.size() == 2 && rec.texts.size() == 1; }));
    EXPECT_EQ(rec.binaries[0], (Bytes{'p', 'u', 's', 'h', 'e', 'd'}));
    EXPECT_EQ(rec.binaries[1], (Bytes{'r', 'e', ':', 'q'}));
    EXPECT_EQ(rec.texts[0], "second");
}

TEST_F(WebSocketTest, ServerCloseCodeAndReasonReachTheClient) {
    WsTestPeer peer;
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
    // A code other than the normal 1000 shows that the event carries the server's code and not a
    // fixed value.
    peer.CloseAll(4001, "bye");
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.closes, 1);
    EXPECT_EQ(rec.closeCode, 4001);
    EXPECT_EQ(rec.closeReason, "bye");
    EXPECT_EQ(ws->State(), WebSocketStates::Closed);
}

TEST_F(WebSocketTest, FailuresEndInOneErrorEvent) {
    // A port nobody listens on: take one from a peer that is gone.
    std::uint16_t deadPort;
    {
        WsTestPeer gone;
        // The peer's destructor closes the listening socket at the end of this block, so
        // connecting to the port is refused.
        deadPort = gone.Port();
    }
    WsTestPeer dropping;
    WsPeerOptions refuse;
    refuse.refuseHandshake = true;
    WsTestPeer refusing(refuse);

    struct Case {
        const char* name;
        std::string url;
        bool dropAfterOpen;
    };
    const Case cases[] = {
        {"refused connection", "ws://127.0.0.1:" + std::to_string(deadPort) + "/", false},
        {"handshake answered 403", refusing.Url(), false},
        {"connection dropped without a close frame", dropping.Url(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder rec;
        auto ws = OpenTo(c.url, rec);
        // This case has to get past the opening first, so that the failure hits an established
        // connection. That is also why one open event is expected for it and none for the others.
        if (c.dropAfterOpen) {
            ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
            dropping.DropAll();
        }
        ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
        // Leaves time for a second error or a late close to show up before the counts are checked.
        PumpFor(30ms);
        EXPECT_EQ(rec.errors, 1);
        EXPECT_EQ(rec.descs, 1);
        EXPECT_EQ(rec.closes, 0);
        EXPECT_FALSE(rec.errorText.empty());
        EXPECT_EQ(rec.desc, rec.errorText);
        EXPECT_EQ(rec.opens, c.dropAfterOpen ? 1 : 0);
    }
}

TEST_F(WebSocketTest, SilentServerEndsTheOpeningAfterTheTimeout) {
    // Accepts TCP (in the kernel) but never answers the upgrade.
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t len = sizeof addr;
    // Binding to port 0 let the system choose, so the real port has to be read back for the URL.
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);

    Recorder rec;
    auto ws = WebSocket::Create("ws://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    // Has to be set before Open, which is why this test does not use OpenTo.
    ws->OpenTimeout = 200;
    ws->Open();
    rec.Bind(*ws);
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }, 5s));  // well before the 20 s default
    EXPECT_EQ(rec.errors, 1);
    EXPECT_NE(rec.errorText.find("timed out"), std::string::npos) << rec.errorText;
    close(listener);
}

TEST_F(WebSocketTest, CloseWhileOpeningEndsInOneClosedEvent) {
    WsTestPeer peer;
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    EXPECT_FALSE(ws->Send(Bytes{1}));  // not open yet: refused, nothing queued
    // Nothing has been pumped yet, so no open event has reached the recorder. A close requested by
    // the caller must end as closed, not as an error.
    ws->Close();
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    PumpFor(30ms);
    EXPECT_EQ(rec.closes, 1);
    EXPECT_EQ(rec.errors, 0);
    EXPECT_TRUE(peer.Received().empty());
}

TEST_F(WebSocketTest, CloseBeforeOpenRaisesNothing) {
    Recorder rec;
    // Open is not called on this socket, so it does not matter whether anything listens on the
    // port.
    auto ws = WebSocket::Create("ws://127.0.0.1:9/");
    rec.Bind(*ws);
    ws->Close();
    PumpFor(30ms);
    EXPECT_FALSE(rec.Ended());
    // This text is a well-formed URI that Uri::Parse accepts; Create refuses it for its scheme,
    // with the same exception type.
    EXPECT_THROW(WebSocket::Create("http://127.0.0.1/"), UriError);
    EXPECT_THROW(WebSocket::Create("not a uri"), UriError);
}

TEST_F(WebSocketTest, MessagesQueuedBeforeCloseStillGoOut) {
    WsPeerOptions quiet;
    // Without echoes the peer only receives, so the test looks at the client's outgoing queue
    // alone.
    quiet.echo = false;
    WsTestPeer peer(quiet);
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
    // Sizes run from 20000 to 20004, so the check below also finds messages that arrive in the
    // wrong order.
    for (int i = 0; i < 5; ++i) ws->Send(Pattern(20000 + i));
    ws->Close();
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    // The closed event and the peer's record come from different threads. The wait also guarantees
    // five entries before got is indexed.
    ASSERT_TRUE(peer.WaitForMessages(5));
    auto got = peer.Received();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i].payload.size(), 20000u + i);
    EXPECT_EQ(rec.closes, 1);
}

TEST_F(WebSocketTest, ControlPingsOnlyWhenAskedFor) {
    WsTestPeer peer;
    Recorder quiet, pinging;
    // Stays open for the whole test with the default settings, so any ping it sent would also
    // raise the count compared at the end.
    auto off = OpenTo(peer.Url(), quiet);
    auto on = WebSocket::Create(peer.Url());
    on->StartPingThread = true;
    on->PingFrequency = 20;
    on->Open();
    pinging.Bind(*on);
    ASSERT_TRUE(PumpUntil([&] { return quiet.opens == 1 && pinging.opens == 1; }));
    ASSERT_TRUE(PumpUntil([&] { return peer.PingsReceived() >= 3; }, 3s));
    on->Close();
    ASSERT_TRUE(PumpUntil([&] { return pinging.Ended(); }));
    // Taken after the pinging socket has ended; from here on the number must not move.
    auto pings = peer.PingsReceived();
    PumpFor(100ms);  // the closed socket and the one without a ping thread send none
    EXPECT_EQ(peer.PingsReceived(), pings);
    EXPECT_EQ(pinging.closes, 1);
}

TEST_F(WebSocketTest, EventsGoThroughAnInstalledDispatcher) {
    std::vector<Work> queue;
    // The dispatcher may be called from a socket's thread while the test thread empties the queue.
    std::mutex mutex;
    EventDispatcher::Set([&](Work w) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(w));
    });
    WsTestPeer peer;
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    // Shows that the connection was made on the peer's side, so the missing open event below is
    // not just a slow connection.
    ASSERT_TRUE(peer.WaitForConnections(1));
    PumpFor(30ms);  // the engine queue carries nothing
    EXPECT_EQ(rec.opens, 0);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (rec.opens == 0 && std::chrono::steady_clock::now() < deadline) {
        std::vector<Work> batch;
        {
            std::lock_guard lock(mutex);
            // The work is taken out under the lock and run without it, because a handler that
            // raised another event would otherwise lock the mutex twice.
            batch.swap(queue);
        }
        for (auto& w : batch) w();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(rec.opens, 1);
    // The installed function refers to queue and mutex, locals of this test, so it is removed
    // before they go.
    EventDispatcher::Set(nullptr);
}

// Adds two fresh certificates, one for localhost and one for another name, in a directory of its
// own.
class SecureWebSocketTest : public WebSocketTest {
protected:
    void SetUp() override {
        WebSocketTest::SetUp();
        // The process id and the test name keep parallel runs apart, for example
        // httpws-tls-4242-AcceptedWhenTheTestCaIsConfigured.
        dir_ =
            std::filesystem::temp_directory_path() / ("httpws-tls-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(MakeSelfSignedCertificate(dir_.string(), "localhost", local_));
        ASSERT_TRUE(MakeSelfSignedCertificate(dir_.string(), "other.example", other_));
    }
    void TearDown() override {
        WebSocketTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    static WsPeerOptions Tls(const TestCertificate& cert) {
        WsPeerOptions options;
        options.certFile = cert.certFile;
        options.keyFile = cert.keyFile;
        return options;
    }
    std::filesystem::path dir_;
    TestCertificate local_, other_;
};

TEST_F(SecureWebSocketTest, SelfSignedServerIsRefusedByDefault) {
    WsTestPeer peer(Tls(local_));
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.errors, 1);
    EXPECT_EQ(rec.opens, 0);
    // No upgrade was counted, so the refusal came during the TLS handshake, before the server had
    // accepted a WebSocket.
    EXPECT_EQ(peer.Upgraded(), 0u);
}

TEST_F(SecureWebSocketTest, AcceptedWhenTheTestCaIsConfigured) {
    // A self-signed certificate is its own issuer, so the file serves as the CA too. It is set
    // before the socket opens.
    TlsSettings::SetCaFile(local_.certFile);
    WsTestPeer peer(Tls(local_));
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }));
    ws->Send(Pattern(100000));
    ASSERT_TRUE(PumpUntil([&] { return rec.binaries.size() == 1; }));
    EXPECT_EQ(rec.binaries[0], Pattern(100000));
    ws->Close();
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.closes, 1);
}

TEST_F(SecureWebSocketTest, CertificateForAnotherHostIsRefusedEvenWhenTrusted) {
    TlsSettings::SetCaFile(other_.certFile);
    WsTestPeer peer(Tls(other_));
    Recorder rec;
    auto ws = OpenTo(peer.Url(), rec);  // wss://localhost:...
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.errors, 1);
    EXPECT_EQ(rec.opens, 0);
}

// A server we did not write: Debian's python3-websockets.
class PythonPeerTest : public WebSocketTest {
protected:
    void SetUp() override {
        WebSocketTest::SetUp();
        ASSERT_TRUE(child_.Start({SystemPython(), HTTPWS_FIXTURES_DIR "/ws_peer.py"}));
        std::string line;
        ASSERT_TRUE(child_.ReadLine(line, 10s)) << "python websockets peer did not start";
        ASSERT_EQ(line.rfind("PORT ", 0), 0u) << line;
        url_ = "ws://127.0.0.1:" + line.substr(5) + "/";
    }
    // Ends the server process when the fixture is destroyed, also after a failed SetUp.
    ChildProcess child_;
    std::string url_;
};

TEST_F(PythonPeerTest, EchoesLargeMessagesAndClosesWithItsCode) {
    Recorder rec;
    auto ws = OpenTo(url_, rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }, 10s));
    ws->Send(Pattern(100000));
    // A command to the peer, not a message to echo: it answers with 100000 binary bytes that must
    // follow the same formula as Pattern. That is why only one text comes back.
    ws->Send(std::string("push:100000"));
    ws->Send(std::string("text"));
    ASSERT_TRUE(PumpUntil([&] { return rec.binaries.size() == 2 && rec.texts.size() == 1; }));
    EXPECT_EQ(rec.binaries[0], Pattern(100000));
    EXPECT_EQ(rec.binaries[1], Pattern(100000));
    EXPECT_EQ(rec.texts[0], "text");
    // Asks the peer to close with code 4002 and the reason "done", both of which must reach the
    // closed event.
    ws->Send(std::string("close:4002:done"));
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.closes, 1);
    EXPECT_EQ(rec.closeCode, 4002);
    EXPECT_EQ(rec.closeReason, "done");
}

TEST_F(PythonPeerTest, ClientCloseIsAnsweredByThePeer) {
    Recorder rec;
    auto ws = OpenTo(url_, rec);
    ASSERT_TRUE(PumpUntil([&] { return rec.opens == 1; }, 10s));
    ws->Close(4000, "leaving");
    ASSERT_TRUE(PumpUntil([&] { return rec.Ended(); }));
    EXPECT_EQ(rec.closes, 1);
    EXPECT_EQ(rec.errors, 0);
    // The closed event reports the code the client chose, and the close counts as orderly although
    // it is not 1000.
    EXPECT_EQ(rec.closeCode, 4000);
}

}  // namespace
