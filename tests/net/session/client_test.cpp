#include "net/session/client.h"

#include <gtest/gtest.h>

#include "net/session/protocol.h"
#include "test_support.h"
#include "tools/session_peer/peer.h"

namespace quarn {
namespace {

using namespace std::chrono_literals;
using test::Event;
constexpr auto kPing = static_cast<std::uint8_t>(quarn::Pattern::Ping);

class ClientTest : public ::testing::Test {
protected:
    Client::Config MakeConfig() {
        Client::Config config;
        config.Host = "127.0.0.1";
        config.Port = peer.Port();
        config.ReconnectDelay = 150;
        config.KeepAliveInterval = 60000;  // out of the way unless a test shortens it
        config.Dispatcher = dispatcher;
        return config;
    }
    std::shared_ptr<Client> StartClient(Client::Config config) {
        client = Client::Create(std::move(config));
        client->Start();
        return client;
    }
    void TearDown() override {
        if (client) client->Stop();
        client.reset();
    }
    int CountIn(std::chrono::milliseconds window, Event::Kind kind) {
        std::this_thread::sleep_for(window);
        return dispatcher->Count(kind);
    }

    std::shared_ptr<test::CapturingLogger> logger = test::CapturingLogger::Install();
    test::LoopThread loop;
    session_peer::Peer peer;
    std::shared_ptr<test::RecordingDispatcher> dispatcher = std::make_shared<test::RecordingDispatcher>();
    std::shared_ptr<Client> client;
};

TEST_F(ClientTest, ConnectsAndCarriesRequestsOnTheLoopThread) {
    StartClient(MakeConfig());
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    EXPECT_TRUE(dispatcher->Of(Event::Open).front().onLoopThread);
    EXPECT_EQ(logger->Count("Debug Session:0 connected!"), 1);
    EXPECT_EQ(logger->Count("Debug ParseAddress : InterNetwork : 127.0.0.1"), 1);

    std::promise<Result> answer;
    test::OnLoop([&] {
        client->CurrentSession()->Request(Bytes{'q'}, [&](const Result& r) { answer.set_value(r); });
        return 0;
    });
    auto future = answer.get_future();
    ASSERT_EQ(future.wait_for(2s), std::future_status::ready);
    EXPECT_EQ(future.get().Data, (Bytes{'q'}));
    auto request = peer.NextMessageOf(static_cast<std::uint8_t>(quarn::Pattern::Request), 1s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->message, MakeRequest(1, Bytes{'q'}));
}

TEST_F(ClientTest, ASilentPeerGetsDeadLinePlusOnePingsThenTheClose) {
    peer.SetAnswerPings(false);
    auto config = MakeConfig();
    config.KeepAliveInterval = 40;
    config.KeepAliveCountDeadLine = 2;
    config.AutoReconnectEnabled = false;
    StartClient(config);
    ASSERT_TRUE(dispatcher->WaitFor(Event::Close, 1, 3s));
    EXPECT_EQ(dispatcher->Of(Event::Close).front().reason, SessionCloseReason::ClosedByRemotePeer);
    EXPECT_TRUE(peer.WaitForDisconnect(0, 2s));
    std::vector<Bytes> pings;
    for (const auto& m : peer.MessagesSoFar())
        if (m.pattern() == kPing) pings.push_back(m.message);
    EXPECT_EQ(pings, (std::vector<Bytes>{MakePing(1), MakePing(2), MakePing(3)}));
    EXPECT_EQ(CountIn(200ms, Event::Close), 1);
    EXPECT_EQ(peer.Accepted(), 1);  // reconnection is off
}

TEST_F(ClientTest, AnsweredPingsOrFrequentPushesKeepTheSessionOpen) {
    auto config = MakeConfig();
    config.KeepAliveInterval = 60;
    config.KeepAliveCountDeadLine = 2;
    StartClient(config);
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    ASSERT_TRUE(peer.WaitForConnections(1, 2s));
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(dispatcher->Count(Event::Close), 0);
    std::size_t answered = peer.MessagesSoFar().size();
    EXPECT_GE(answered, 2u);  // quiet line: pings, each answered (a pong is activity too)

    // A peer that talks more often than the interval is never pinged, even when it answers nothing.
    peer.SetAnswerPings(false);
    auto until = std::chrono::steady_clock::now() + 400ms;
    while (std::chrono::steady_clock::now() < until) {
        peer.Push(Bytes{1});
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(dispatcher->Count(Event::Close), 0);
    EXPECT_LE(peer.MessagesSoFar().size(), answered + 1);  // at most a ping already under way
}

TEST_F(ClientTest, ReconnectsAfterTheDelayWithFreshSerials) {
    StartClient(MakeConfig());
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    test::OnLoop([&] {
        client->CurrentSession()->Request(Bytes{1}, {});
        return 0;
    });
    ASSERT_TRUE(peer.NextMessage(1s));
    auto closedAt = std::chrono::steady_clock::now();
    peer.Close();
    ASSERT_TRUE(dispatcher->WaitFor(Event::Close));
    ASSERT_TRUE(peer.WaitForConnections(2, 2s));
    EXPECT_GE(peer.AcceptedAt(1) - closedAt, 140ms);
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open, 2));
    EXPECT_EQ(dispatcher->Of(Event::Close).front().reason, SessionCloseReason::ClosedByRemotePeer);

    test::OnLoop([&] {
        client->CurrentSession()->Request(Bytes{2}, {});
        return 0;
    });
    auto request = peer.NextMessage(1s);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->connection, 1);
    EXPECT_EQ(request->message, MakeRequest(1, Bytes{2}));
}

TEST_F(ClientTest, StopStaysStopped) {
    StartClient(MakeConfig());
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    client->Stop();
    client->Stop();
    ASSERT_TRUE(dispatcher->WaitFor(Event::Close));
    EXPECT_EQ(dispatcher->Of(Event::Close).front().reason, SessionCloseReason::Stop);
    EXPECT_TRUE(peer.WaitForDisconnect(0, 2s));
    EXPECT_EQ(CountIn(500ms, Event::Close), 1);
    EXPECT_EQ(peer.Accepted(), 1);
    EXPECT_EQ(client->CurrentSession(), nullptr);
}

TEST_F(ClientTest, StopCancelsAReconnectionAfterAFailedConnect) {
    peer.StopListening();
    StartClient(MakeConfig());
    ASSERT_TRUE(dispatcher->WaitFor(Event::Error, 2, 2s));  // retrying every delay
    EXPECT_EQ(dispatcher->Of(Event::Error).front().message, "Connection failed, detail ConnectionRefused");
    client->Stop();
    int errors = CountIn(50ms, Event::Error);
    EXPECT_EQ(CountIn(500ms, Event::Error), errors);
}

TEST_F(ClientTest, ReconnectOnALiveSessionReplacesItOnceWithoutACycle) {
    StartClient(MakeConfig());
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    test::OnLoop([&] {
        client->Reconnect();
        return 0;
    });
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open, 2));
    EXPECT_EQ(CountIn(700ms, Event::Open), 2);
    EXPECT_EQ(peer.Accepted(), 2);
    auto closes = dispatcher->Of(Event::Close);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes.front().reason, SessionCloseReason::Stop);
    ASSERT_NE(client->CurrentSession(), nullptr);
    EXPECT_FALSE(client->CurrentSession()->IsClosed());
}

TEST_F(ClientTest, WithoutAutoReconnectAClosedClientWaitsForReconnect) {
    auto config = MakeConfig();
    config.AutoReconnectEnabled = false;
    StartClient(config);
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    ASSERT_TRUE(peer.WaitForConnections(1, 2s));  // the client may see its connect before the peer's accept
    peer.Close();
    ASSERT_TRUE(dispatcher->WaitFor(Event::Close));
    EXPECT_EQ(CountIn(400ms, Event::Open), 1);
    test::OnLoop([&] {
        client->Reconnect();
        return 0;
    });
    EXPECT_TRUE(dispatcher->WaitFor(Event::Open, 2));
}

TEST_F(ClientTest, AnUnresolvableHostIsReportedEveryDelayOrOnce) {
    for (bool autoReconnect : {true, false}) {
        auto errors = std::make_shared<test::RecordingDispatcher>();
        auto config = MakeConfig();
        config.Host = "nohost";
        config.Port = 5;
        config.AutoReconnectEnabled = autoReconnect;
        config.Dispatcher = errors;
        auto c = Client::Create(config);
        c->SetResolver([](const std::string& host) -> std::vector<Client::Address> {
            throw std::runtime_error("cannot resolve " + host);
        });
        c->Start();
        std::this_thread::sleep_for(400ms);
        int count = errors->Count(Event::Error);
        if (autoReconnect) {
            EXPECT_GE(count, 2);
        } else {
            EXPECT_EQ(count, 1);
        }
        ASSERT_GE(count, 1);
        EXPECT_EQ(errors->Of(Event::Error).front().message, "Parse address nohost:5 failed.");
        c->Stop();
    }
    EXPECT_GE(logger->Count("Info ParseAddress"), 3);
}

TEST_F(ClientTest, ResolutionPrefersTheFirstIPv6AddressAndLiteralsSkipTheResolver) {
    auto config = MakeConfig();
    config.Host = "dual.example";
    config.AutoReconnectEnabled = false;
    client = Client::Create(config);
    client->SetResolver([](const std::string&) {
        return std::vector<Client::Address>{boost::asio::ip::make_address("127.0.0.1"),
                                            boost::asio::ip::make_address("::1"), boost::asio::ip::make_address("::2")};
    });
    client->Start();
    EXPECT_EQ(client->GetAddress().to_string(), "::1");

    config.Host = "::1";
    auto literal = Client::Create(config);
    bool asked = false;
    literal->SetResolver([&](const std::string&) {
        asked = true;
        return std::vector<Client::Address>{};
    });
    literal->Start();
    EXPECT_FALSE(asked);
    EXPECT_TRUE(literal->GetAddress().is_v6());
    literal->Stop();
}

TEST_F(ClientTest, AStopWhileStartIsResolvingWins) {
    auto config = MakeConfig();
    config.Host = "slow.example";
    client = Client::Create(config);
    std::promise<void> asked, release;
    auto released = release.get_future().share();
    client->SetResolver([&](const std::string&) {
        asked.set_value();
        released.wait();
        return std::vector<Client::Address>{boost::asio::ip::make_address("127.0.0.1")};
    });
    std::thread starter([&] { client->Start(); });  // as the launcher's start thread does
    asked.get_future().wait();
    client->Stop();
    release.set_value();
    starter.join();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(peer.Accepted(), 0);
    EXPECT_EQ(dispatcher->Count(Event::Open), 0);
}

TEST_F(ClientTest, DroppingAClientClosesItsSession) {
    StartClient(MakeConfig());
    ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    client.reset();
    EXPECT_TRUE(peer.WaitForDisconnect(0, 2s));
}

TEST_F(ClientTest, PortZeroIsRefusedToTheCaller) {
    auto config = MakeConfig();
    config.Port = 0;
    client = Client::Create(config);
    try {
        client->Start();
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Address must be set before start!");
    }
}

TEST_F(ClientTest, TheDefaultDispatcherRefusesServerRequests) {
    auto config = MakeConfig();
    config.Dispatcher = nullptr;
    StartClient(config);
    ASSERT_TRUE(peer.WaitForConnections(1, 2s));
    ASSERT_TRUE(test::WaitUntil([&] { return client->CurrentSession() != nullptr; }));
    peer.SendMessage(MakeRequest(4, Bytes{1}));
    auto response = peer.NextMessageOf(static_cast<std::uint8_t>(quarn::Pattern::Response), 2s);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->message, MakeResponse(4, ResultCode::RequestsRefused, {}));
    EXPECT_EQ(logger->Count("Warn You should override OnRequest."), 1);
}

}  // namespace
}  // namespace quarn
