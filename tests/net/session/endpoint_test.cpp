#include "net/session/endpoint.h"

#include <gtest/gtest.h>

#include <optional>

#include "net/session/protocol.h"
#include "test_support.h"

namespace quarn {
namespace {

// Records what the core sends; sends succeed unless told otherwise.
class FakeHost : public EndpointHost {
public:
    void SendMessage(ByteView head, ByteView body, SendCallback done) override {
        sent.emplace_back(head.begin(), head.end());
        sent.back().insert(sent.back().end(), body.begin(), body.end());
        if (done) done(sendSucceeds);
    }
    std::int64_t NowMs() const override { return now; }
    void OnPush(Bytes data) override {
        if (throwOnPush) throw std::runtime_error("push handler failed");
        pushes.push_back(std::move(data));
    }
    void OnRequest(Bytes data, AnswerCallback answer) override {
        if (throwOnRequest) throw std::runtime_error("request handler failed");
        answer(Result{7, Bytes(data.rbegin(), data.rend())});
    }

    std::vector<Bytes> sent;
    std::vector<Bytes> pushes;
    bool sendSucceeds = true;
    bool throwOnPush = false;
    bool throwOnRequest = false;
    std::int64_t now = 0;
};

class EndpointTest : public ::testing::Test {
protected:
    std::shared_ptr<test::CapturingLogger> logger = test::CapturingLogger::Install();
    FakeHost host;
    Endpoint core{host};

    std::uint16_t SerialOf(const Bytes& request) { return static_cast<std::uint16_t>(request[1] | (request[2] << 8)); }
};

TEST_F(EndpointTest, RequestSerialsStartAtOneWrapAndReuseZero) {
    std::vector<std::optional<Result>> results(4);
    core.Request(Bytes{'a'}, [&](const Result& r) { results[0] = r; });
    core.SetSerialsForTests(65534, 0);
    core.Request(Bytes{'b'}, [&](const Result& r) { results[1] = r; });
    core.Request(Bytes{'c'}, [&](const Result& r) { results[2] = r; });
    // Serial 1 is still pending: refused locally, nothing sent.
    core.Request(Bytes{'d'}, [&](const Result& r) { results[3] = r; });

    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(SerialOf(host.sent[0]), 1);
    EXPECT_EQ(SerialOf(host.sent[1]), 65535);
    EXPECT_EQ(SerialOf(host.sent[2]), 0);
    ASSERT_TRUE(results[3]);
    EXPECT_EQ(results[3]->Err, ResultCode::SerialPending);

    // Responses in any order match their serials; serial 0 is an ordinary serial.
    core.Dispatch(MakeResponse(0, 12, Bytes{'z'}));
    core.Dispatch(MakeResponse(65535, 0, {}));
    core.Dispatch(MakeResponse(1, 300, Bytes{'o', 'k'}));
    ASSERT_TRUE(results[2] && results[1] && results[0]);
    EXPECT_EQ(results[2]->Err, 12);
    EXPECT_EQ(results[2]->Data, (Bytes{'z'}));
    EXPECT_EQ(results[1]->Err, 0);
    EXPECT_TRUE(results[1]->Data.empty());
    EXPECT_EQ(results[0]->Err, 300);
    EXPECT_EQ(core.PendingRequests(), 0u);
}

TEST_F(EndpointTest, LocalRequestFailuresAnswerWithTheirCodes) {
    std::optional<Result> empty, failed;
    core.Request({}, [&](const Result& r) { empty = r; });
    EXPECT_EQ(empty->Err, ResultCode::EmptyRequest);
    EXPECT_TRUE(host.sent.empty());

    host.sendSucceeds = false;
    core.Request(Bytes{1}, [&](const Result& r) { failed = r; });
    EXPECT_EQ(failed->Err, ResultCode::SendFailed);
    // The answered serial is free again: a late response for it cannot answer a second time.
    EXPECT_EQ(core.PendingRequests(), 0u);
    core.Dispatch(MakeResponse(1, 0, {}));
    EXPECT_EQ(logger->Count("1 not exist in request pool"), 1);
}

TEST_F(EndpointTest, PingsMeasureLagAndCountTowardKeepAlive) {
    std::vector<int> lags;
    host.now = 100;
    core.Ping([&](int lag) { lags.push_back(lag); });
    EXPECT_EQ(host.sent.back(), MakePing(1));
    EXPECT_EQ(core.KeepAliveCounter(), 1);

    // A ping whose serial is still pending does nothing at all.
    core.SetSerialsForTests(0, 0);
    core.Ping([&](int lag) { lags.push_back(-lag); });
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(core.KeepAliveCounter(), 1);

    host.now = 142;
    core.Dispatch(MakePong(1));
    core.Dispatch(MakePong(1));  // second pong only lowers the counter, which stops at 0
    EXPECT_EQ(lags, (std::vector<int>{42}));
    EXPECT_EQ(core.KeepAliveCounter(), 0);

    core.SetKeepAliveCounter(2);
    core.Dispatch(MakePong(99));  // unknown serial still counts
    EXPECT_EQ(core.KeepAliveCounter(), 1);

    host.sendSucceeds = false;
    core.Ping([&](int lag) { lags.push_back(lag); });
    EXPECT_EQ(lags.back(), kNoLag);
    EXPECT_EQ(core.PendingPings(), 0u);
    EXPECT_EQ(core.KeepAliveCounter(), 2);  // a failed ping still counts
}

TEST_F(EndpointTest, DispatchHandsPushesAndRequestsOnAndAnswersPings) {
    core.Dispatch(MakePush(Bytes{1, 2, 3}));
    core.Dispatch(MakePush({}));
    EXPECT_EQ(host.pushes, (std::vector<Bytes>{{1, 2, 3}, {}}));

    core.Dispatch(MakeRequest(0x0102, Bytes{'a', 'b'}));
    EXPECT_EQ(host.sent.back(), MakeResponse(0x0102, 7, Bytes{'b', 'a'}));

    core.Dispatch(MakePing(200));
    EXPECT_EQ(host.sent.back(), MakePong(200));

    host.throwOnRequest = true;
    core.Dispatch(MakeRequest(9, Bytes{'x'}));
    EXPECT_EQ(host.sent.back(), MakeResponse(9, ResultCode::HandlerFailed, {}));
    EXPECT_EQ(logger->Count("Exception Pattern.Request"), 1);

    host.throwOnPush = true;
    EXPECT_THROW(core.Dispatch(MakePush({})), std::runtime_error);  // the carrier logs "Dispatch"
}

TEST_F(EndpointTest, JoinedDataIsHandedOnFromItsOwnStorage) {
    // An answer borrows the storage for its callback, which gets it back afterwards.
    Bytes storage{'r', 'e', 's', 't'};
    const std::uint8_t* bytes = storage.data();
    std::optional<Result> answer;
    const std::uint8_t* seen = nullptr;
    core.Request(Bytes{'q'}, [&](const Result& r) {
        answer = r;
        seen = r.Data.data();
    });
    const Bytes response = MakeResponse(1, 3, {});
    core.Dispatch(response, storage, &storage);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Err, 3);
    EXPECT_EQ(answer->Data, (Bytes{'r', 'e', 's', 't'}));
    EXPECT_EQ(seen, bytes);
    EXPECT_EQ(storage.data(), bytes);

    // A push or a server's request takes the storage over.
    const Bytes push = MakePush({});
    core.Dispatch(push, storage, &storage);
    ASSERT_EQ(host.pushes.size(), 1u);
    EXPECT_EQ(host.pushes.back().data(), bytes);
    EXPECT_TRUE(storage.empty());
    Bytes request{'a', 'b'};
    core.Dispatch(MakeRequest(4, {}), request, &request);
    EXPECT_EQ(host.sent.back(), MakeResponse(4, 7, Bytes{'b', 'a'}));
}

TEST_F(EndpointTest, EveryMessageCountsAsActivityEvenIgnoredOrMalformed) {
    std::size_t sentBefore = host.sent.size();
    const Bytes messages[] = {{9, 1, 2}, {5, 'a'}, {6}, {7, 'x', 1}, {1, 1}, {}};
    std::int64_t t = 10;
    for (const auto& message : messages) {
        host.now = t;
        core.Dispatch(message);
        EXPECT_EQ(core.LastResponseTime(), t);
        t += 10;
    }
    EXPECT_EQ(host.sent.size(), sentBefore);
    EXPECT_TRUE(host.pushes.empty());
    EXPECT_EQ(logger->Count("Error "), 2);  // the short request and the empty message
    core.Dispatch(MakeResponse(5, 0, {}));
    EXPECT_EQ(logger->Count("Warn 5 not exist in request pool"), 1);
}

TEST_F(EndpointTest, ResetStartsSerialsAgainAndForgetsPendingWork) {
    bool called = false;
    core.Request(Bytes{1}, [&](const Result&) { called = true; });
    core.Ping();
    core.Reset();
    EXPECT_EQ(core.PendingRequests(), 0u);
    EXPECT_EQ(core.KeepAliveCounter(), 0);
    core.Request(Bytes{2}, {});
    EXPECT_EQ(SerialOf(host.sent.back()), 1);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quarn
