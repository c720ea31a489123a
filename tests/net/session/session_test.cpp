/*
 * Runs a real Session over a loopback socket against a scripted peer and checks what crosses the
 * wire, what the dispatcher is told and why the session closes. The session lives on the loop
 * thread: tests reach it through OnLoop, which waits for the result, and its callbacks come back
 * on that thread. Incoming frames end up as dispatcher events, and outgoing messages report
 * success or failure to a callback. SetUp must have seen the Open event before a test begins, and
 * a closed session stays closed.
 */
#include "net/session/session.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <random>

#include "net/session/loop.h"
#include "net/session/protocol.h"
#include "test_support.h"
#include "tools/session_peer/peer.h"

namespace quarn {
namespace {

using namespace std::chrono_literals;
using test::Event;

// The same size and seed give the same bytes, so a test can rebuild the expected data instead of
// keeping it.
Bytes Pattern(std::size_t n, unsigned seed) {
    Bytes b(n);
    std::mt19937 random(seed);
    for (auto& byte : b) byte = static_cast<std::uint8_t>(random());
    return b;
}

// A session over a socket connected to the loopback peer, driven by the real loop.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        boost::asio::ip::tcp::socket socket(Loop::Ins().Context());
        socket.connect({boost::asio::ip::make_address("127.0.0.1"), peer.Port()});
        socket.set_option(boost::asio::ip::tcp::no_delay(true));
        ASSERT_TRUE(peer.WaitForConnections(1, 2s));
        // Creation and start happen in one job on the loop thread, so no event of this session can
        // be handled there in between. Capturing the socket by reference works because OnLoop
        // returns after the job has run.
        session = test::OnLoop([&] {
            auto s = Session::Create(std::move(socket), 0, dispatcher);
            s->Start();
            return s;
        });
        ASSERT_TRUE(dispatcher->WaitFor(Event::Open));
    }
    void TearDown() override {
        // Also runs after tests in which the session has already closed, so a repeated Close must
        // do no harm.
        test::OnLoop([&] {
            session->Close(SessionCloseReason::Stop);
            return 0;
        });
    }

    // Waits for the close event and checks that no second one follows.
    SessionCloseReason ClosedOnceWith() {
        EXPECT_TRUE(dispatcher->WaitFor(Event::Close));
        // Leaves time for a wrong second event to arrive; checking at once could miss it.
        std::this_thread::sleep_for(50ms);
        auto closes = dispatcher->Of(Event::Close);
        EXPECT_EQ(closes.size(), 1u);
        // Replaced is a reason no test here expects, so a missing event fails the caller's
        // comparison as well.
        return closes.empty() ? SessionCloseReason::Replaced : closes.front().reason;
    }

    // The pushes made with `dataOf(0..sends-1)` reach the peer whole and in order, and their
    // reports (appended to `reported` on the loop thread) are all successes, in order.
    template <class DataOf>
    void ExpectPushesArriveInOrder(int sends, DataOf dataOf, std::vector<int>& reported, std::chrono::seconds wait) {
        for (int i = 0; i < sends; ++i) {
            auto got = peer.NextMessage(wait);
            ASSERT_TRUE(got) << i;
            EXPECT_EQ(got->message, MakePush(dataOf(i))) << i;
        }
        // The peer can have a message before the loop has run its callback, so the reports get
        // extra time. The vector is read through OnLoop because the loop thread appends to it
        // without a lock.
        EXPECT_TRUE(test::WaitUntil(
            [&] { return test::OnLoop([&] { return reported.size() == static_cast<std::size_t>(sends); }); }));
        std::vector<int> expected(static_cast<std::size_t>(sends));
        for (int i = 0; i < sends; ++i) expected[static_cast<std::size_t>(i)] = i;
        EXPECT_EQ(test::OnLoop([&] { return reported; }), expected);
    }

    // Members are built in this order and destroyed in reverse. The logger is in place before the
    // loop starts, and the fixture gives up its session while the loop and the peer still exist.
    std::shared_ptr<test::CapturingLogger> logger = test::CapturingLogger::Install();
    test::LoopThread loop;
    session_peer::Peer peer;
    std::shared_ptr<test::RecordingDispatcher> dispatcher = std::make_shared<test::RecordingDispatcher>();
    std::shared_ptr<Session> session;
};

TEST_F(SessionTest, MessagesOfEverySizeCrossBothWaysHoweverTheStreamIsSplit) {
    // Data sizes whose messages are 1, 2, 4095, 4096, 4097 and 100,000 bytes long.
    const std::size_t sizes[] = {0, 1, 4094, 4095, 4096, 99999};
    // Starts at 1 and grows by one per size, so seed - 1 is also the number of pushes the
    // dispatcher should have seen by then.
    unsigned seed = 1;
    for (std::size_t size : sizes) {
        Bytes data = Pattern(size, seed++);
        test::OnLoop([&] {
            session->Push(data);
            return 0;
        });
        auto got = peer.NextMessage(2s);
        ASSERT_TRUE(got) << size;
        EXPECT_EQ(got->message, MakePush(data)) << size;

        // Server to client: split inside the length, after the header, and at random points.
        std::mt19937 random(seed);
        // These cover the first 5 bytes; the loop below goes on from there. The sum may exceed the
        // wire: a push without data takes 4 bytes.
        std::vector<std::size_t> chunks{1, 1, 1, 2};
        std::size_t wire = EncodedSize(size + 1);
        for (std::size_t at = 5; at < wire;) {
            std::size_t chunk = std::uniform_int_distribution<std::size_t>(1, size > 10000 ? 5000 : 1500)(random);
            chunks.push_back(chunk);
            at += chunk;
        }
        ASSERT_TRUE(peer.SendMessage(MakePush(data), chunks));
        ASSERT_TRUE(dispatcher->WaitFor(Event::Push, static_cast<int>(seed - 1))) << size;
        EXPECT_EQ(dispatcher->Of(Event::Push).back().data, data) << size;
    }
    EXPECT_TRUE(dispatcher->Of(Event::Push).back().onLoopThread);

    // An empty message is not sent, nor one whose slice count would not fit the remaining byte.
    std::optional<bool> empty, tooLarge, largest;
    test::OnLoop([&] {
        session->Send({}, [&](bool ok) { empty = ok; });
        // The pattern byte counts towards the limit: kMaxMessageSize bytes of data make a message
        // one byte too long, and one byte less fits exactly.
        session->Push(Bytes(kMaxMessageSize, 1), [&](bool ok) { tooLarge = ok; });
        session->Push(Bytes(kMaxMessageSize - 1, 2), [&](bool ok) { largest = ok; });
        return 0;
    });
    // Can be read directly: both refusals are reported inside the call, before OnLoop returns. The
    // success comes later, so it is polled on the loop thread.
    EXPECT_EQ(empty, false);
    EXPECT_EQ(tooLarge, false);
    // The refused messages put nothing on the wire, so the next one to arrive is the largest.
    auto got = peer.NextMessage(5s);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->message.size(), kMaxMessageSize);
    EXPECT_TRUE(test::WaitUntil([&] { return test::OnLoop([&] { return largest.has_value(); }); }));
    EXPECT_EQ(test::OnLoop([&] { return largest; }), true);
    EXPECT_EQ(dispatcher->Count(Event::Close), 0);
}

TEST_F(SessionTest, SendsMadeWhileAWriteIsOutLeaveInOrderAndEachReportsSuccess) {
    constexpr int kSends = 200;
    auto dataOf = [](int i) { return Pattern(static_cast<std::size_t>(i * 97 % 5000), static_cast<unsigned>(i)); };
    std::vector<int> reported;  // loop thread only
    test::OnLoop([&] {
        // One job makes the 200 pushes, so no write completion can run on the loop thread between
        // them and they pile up behind the first. A failure is noted as -1 - i, which keeps a
        // failed push 0 apart from a successful one.
        for (int i = 0; i < kSends; ++i)
            session->Push(dataOf(i), [&reported, i](bool ok) { reported.push_back(ok ? i : -1 - i); });
        return 0;
    });
    ExpectPushesArriveInOrder(kSends, dataOf, reported, 2s);
}

TEST_F(SessionTest, MessagesTheSocketCannotTakeAtOnceFollowWholeAndInOrder) {
    // The peer does not read: the socket soon takes only part of a message, and the rest waits.
    peer.SetReading(false);
    constexpr int kSends = 12;
    auto dataOf = [](int i) {
        // Push i is i bytes shorter than the largest that fits, so sizes differ and a swapped pair
        // would show.
        return Pattern(kMaxMessageSize - 1 - static_cast<std::size_t>(i), static_cast<unsigned>(i));
    };
    std::vector<int> reported;  // loop thread only
    std::size_t waiting = test::OnLoop([&] {
        for (int i = 0; i < kSends; ++i)
            session->Push(dataOf(i), [&reported, i](bool ok) { reported.push_back(ok ? i : -1 - i); });
        // Read in the same job as the pushes and while the peer is not reading, so what the socket
        // could not take is still queued.
        return session->QueuedSendBytes();
    });
    EXPECT_GT(waiting, 0u);
    peer.SetReading(true);
    ExpectPushesArriveInOrder(kSends, dataOf, reported, 5s);
    EXPECT_EQ(test::OnLoop([&] { return session->QueuedSendBytes(); }), 0u);
}

TEST_F(SessionTest, ResponsesMatchTheirRequestsInAnyOrderAcrossTheSerialWrap) {
    // The peer would otherwise answer by itself, and the test needs to choose the order.
    peer.SetAnswerRequests(false);
    std::mutex mutex;
    std::map<std::string, Result> results;
    test::OnLoop([&] {
        // The serial is raised before use: the first request gets 65534, the next 65535, and the
        // third wraps to 0.
        session->Core().SetSerialsForTests(65533, 0);
        for (std::string name : {"a", "b", "c", "d"}) {
            session->Request(Bytes(name.begin(), name.end()), [&, name](const Result& r) {
                std::lock_guard lock(mutex);
                results[name] = r;
            });
        }
        return 0;
    });
    std::vector<std::pair<std::uint16_t, Bytes>> requests;
    for (int i = 0; i < 4; ++i) {
        auto m = peer.NextMessageOf(static_cast<std::uint8_t>(quarn::Pattern::Request), 2s);
        ASSERT_TRUE(m);
        // A request is the pattern, the serial low byte first, then the data from byte 3 on.
        requests.emplace_back(static_cast<std::uint16_t>(m->message[1] | (m->message[2] << 8)),
                              Bytes(m->message.begin() + 3, m->message.end()));
    }
    EXPECT_EQ(requests[0].first, 65534);
    EXPECT_EQ(requests[1].first, 65535);
    EXPECT_EQ(requests[2].first, 0);
    EXPECT_EQ(requests[3].first, 1);
    // Answer in reverse order, each with its serial as the code and the request's data reversed.
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
        peer.SendMessage(MakeResponse(it->first, it->first, Bytes(it->second.rbegin(), it->second.rend())));
    ASSERT_TRUE(test::WaitUntil([&] {
        std::lock_guard lock(mutex);
        return results.size() == 4;
    }));
    // The code sent back was the serial, so a result filed under the wrong request would carry
    // another number.
    EXPECT_EQ(results["a"].Err, 65534);
    EXPECT_EQ(results["c"].Err, 0);
    EXPECT_EQ(results["d"].Err, 1);
    EXPECT_EQ(results["d"].Data, (Bytes{'d'}));
}

TEST_F(SessionTest, ServerPushesPingsAndRequestsAreServed) {
    peer.Push(Bytes{'h', 'i'});
    peer.SendMessage(MakePing(77));
    peer.SendMessage(MakeRequest(5, Bytes{1, 2, 3}));
    peer.SendMessage(MakeSub("ignored"));
    auto pong = peer.NextMessageOf(static_cast<std::uint8_t>(quarn::Pattern::Pong), 2s);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->message, MakePong(77));
    auto response = peer.NextMessageOf(static_cast<std::uint8_t>(quarn::Pattern::Response), 2s);
    ASSERT_TRUE(response);
    // The request carried 1, 2, 3; the reversed data with code 0 shows that the answer comes from
    // the dispatcher's handler and is no plain echo.
    EXPECT_EQ(response->message, MakeResponse(5, 0, Bytes{3, 2, 1}));
    ASSERT_TRUE(dispatcher->WaitFor(Event::Push));
    EXPECT_EQ(dispatcher->Of(Event::Push).front().data, (Bytes{'h', 'i'}));
    EXPECT_EQ(dispatcher->Count(Event::Request), 1);
}

TEST_F(SessionTest, LagIsMeasuredByThePeersPong) {
    std::promise<int> lag;
    test::OnLoop([&] {
        session->Ping([&](int ms) { lag.set_value(ms); });
        return 0;
    });
    auto future = lag.get_future();
    // The callback runs on the loop thread, and the future carries its value over. A bounded wait
    // turns a missing pong into a failure instead of a hang.
    ASSERT_EQ(future.wait_for(2s), std::future_status::ready);
    int value = future.get();
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 1000);
    EXPECT_EQ(test::OnLoop([&] { return session->KeepAliveCounter(); }), 0);
}

TEST_F(SessionTest, AMessageShorterThanItsPatternIsDroppedAndTheSessionStaysOpen) {
    peer.SendMessage(Bytes{1, 5});          // request without a whole serial
    peer.SendMessage(Bytes{2, 1, 0, 0});    // response without a whole code
    peer.SendRaw(Bytes{0x01, 0x00, 0x01});  // one frame holding an empty message
    peer.Push(Bytes{'o', 'k'});
    // The good push was sent last and frames are handled in order, so once it arrives the three
    // short messages have been dealt with and their log lines can be counted.
    ASSERT_TRUE(dispatcher->WaitFor(Event::Push));
    EXPECT_EQ(dispatcher->Count(Event::Close), 0);
    EXPECT_EQ(logger->Count("Error "), 3);
}

TEST_F(SessionTest, APushHandlerErrorIsLoggedAndTheSessionStaysOpen) {
    struct Throwing : test::RecordingDispatcher {
        void OnPush(const std::shared_ptr<Session>&, Bytes data) override {
            if (data == Bytes{'x'}) throw std::runtime_error("handler");
        }
    };
    // Swap in a second session whose dispatcher throws.
    TearDown();
    // The old session's close has to be seen before `dispatcher` is replaced, as the event goes to
    // the old object. SetUp then hands the new one to the new session.
    ASSERT_TRUE(dispatcher->WaitFor(Event::Close));
    dispatcher = std::make_shared<Throwing>();
    SetUp();
    peer.Push(Bytes{'x'});
    peer.SendMessage(MakePing(3));
    // The ping follows the push that throws, so its pong proves that the session went on reading.
    ASSERT_TRUE(peer.NextMessageOf(static_cast<std::uint8_t>(quarn::Pattern::Pong), 2s));
    EXPECT_EQ(logger->Count("Exception Dispatch:handler"), 1);
    EXPECT_EQ(dispatcher->Count(Event::Close), 0);
}

// One broken stream and the reason it must close with. The name becomes part of the test's name,
// so it has to be unique and made of letters, digits or underscores.
struct BadInput {
    const char* name;
    Bytes bytes;
    SessionCloseReason reason;
};

class SessionBadInputTest : public SessionTest, public ::testing::WithParamInterface<BadInput> {};

TEST_P(SessionBadInputTest, ClosesWithItsReasonOnceAndDispatchesNothingAfter) {
    Bytes wire = GetParam().bytes;
    // A valid push right behind the bad bytes: if the session read on after the error, it would
    // reach the dispatcher and the count of 0 below would fail.
    quarn::AppendFrames(MakePush(Bytes{'l', 'a', 't', 'e'}), wire);  // must never be dispatched
    peer.SendRaw(wire, {1, 2});
    EXPECT_EQ(ClosedOnceWith(), GetParam().reason);
    EXPECT_TRUE(peer.WaitForDisconnect(0, 2s));
    EXPECT_EQ(dispatcher->Count(Event::Push), 0);
    EXPECT_TRUE(dispatcher->Of(Event::Close).front().onLoopThread);
}

// The first case has its whole 4097-byte body, so it fails for its length and not for missing
// data. A remaining byte of 0 is a PackError both at the start and after a slice marked 2. A zero
// length passes the extractor as an empty body and closes with ReadError instead.
INSTANTIATE_TEST_SUITE_P(Frames, SessionBadInputTest,
                         ::testing::Values(BadInput{"length4097",
                                                    [] {
                                                        Bytes b{0x01, 0x10, 0x01};
                                                        b.resize(3 + 4096, 0);
                                                        return b;
                                                    }(),
                                                    SessionCloseReason::PackError},
                                           BadInput{
                                               "remaining0", {0x02, 0x00, 0x00, 0x00}, SessionCloseReason::PackError},
                                           BadInput{"remaining0AfterSlices",
                                                    {0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00},
                                                    SessionCloseReason::PackError},
                                           BadInput{"length0", {0x00, 0x00}, SessionCloseReason::ReadError}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AnEndlessMultiSliceMessageIsCutOffAtTheBound) {
    // Length 0x1000, remaining 2, then 4095 bytes. One burst is 64 such frames, 262,272 bytes, and
    // four bursts already hold 256 slices, one more than a message may have.
    Bytes frame{0x00, 0x10, 0x02};
    frame.resize(3 + 4095, 'x');
    Bytes burst;
    for (int i = 0; i < 64; ++i) burst.insert(burst.end(), frame.begin(), frame.end());
    // 320 slices, none marked last: the client gives up after 255 (the most the count can express).
    for (int i = 0; i < 5; ++i)
        if (!peer.SendRaw(burst)) break;
    EXPECT_EQ(ClosedOnceWith(), SessionCloseReason::PackError);
    // The bound in the text is 255 slices of 4095 bytes.
    EXPECT_EQ(logger->Count("Message bigger than 1044225 bytes!"), 1);
}

TEST_F(SessionTest, ThePeerClosingOrResettingIsReportedOnce) {
    // An orderly close ends the stream, which the session tells apart from the reset in the next
    // test, where the read itself fails.
    peer.Close();
    EXPECT_EQ(ClosedOnceWith(), SessionCloseReason::ClosedByRemotePeer);
}

TEST_F(SessionTest, AResetIsAReadError) {
    peer.Reset();
    EXPECT_EQ(ClosedOnceWith(), SessionCloseReason::ReadError);
}

TEST_F(SessionTest, ConcurrentClosesReportTheFirstReasonOnce) {
    std::atomic<bool> go{false};
    // Both threads spin until `go` is set, so the two calls come as close together as possible,
    // and from outside the loop thread. Either may win, which is why both reasons are accepted
    // below.
    std::thread a([&] {
        while (!go) {}
        session->Close(SessionCloseReason::WriteError);
    });
    std::thread b([&] {
        while (!go) {}
        session->Close(SessionCloseReason::ReadError);
    });
    go = true;
    a.join();
    b.join();
    SessionCloseReason reason = ClosedOnceWith();
    EXPECT_TRUE(reason == SessionCloseReason::WriteError || reason == SessionCloseReason::ReadError);

    // Closed for good: sends fail at once, pending requests are never answered.
    std::optional<bool> sent;
    std::optional<Result> result;
    test::OnLoop([&] {
        session->Send(Bytes{0}, [&](bool ok) { sent = ok; });
        session->Request(Bytes{1}, [&](const Result& r) { result = r; });
        return 0;
    });
    // No wait is needed: both callbacks run inside the calls, so `result` is set before it is
    // dereferenced.
    EXPECT_EQ(sent, false);
    EXPECT_EQ(result->Err, ResultCode::SendFailed);
    EXPECT_TRUE(peer.WaitForDisconnect(0, 2s));
}

}  // namespace
}  // namespace quarn
