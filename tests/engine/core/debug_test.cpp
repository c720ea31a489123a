/*
 * Checks how work crosses from other threads to the main thread, as log lines through Debug and as
 * functions through MainThread. A threaded handler runs during the log call itself, while lines
 * and posts from other threads wait until the main thread calls DispatchPending or Drain. The two
 * queues treat overflow differently: log lines beyond the capacity are dropped and counted,
 * whereas a posting thread is held back until there is room. Both classes keep static state, so
 * each test resets what it uses before it begins.
 */
#include "engine/core/debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/main_thread.h"

using namespace engine;

namespace {
// Handlers capture the test's locals, so none may outlive its test.
class DebugLogBus : public ::testing::Test {
protected:
    void SetUp() override {
        // Whether a line is delivered at once or queued depends on which thread counts as the main
        // one, so that is reset along with the handlers.
        MainThread::ResetForTests();
        Debug::ResetForTests();
    }
    void TearDown() override { Debug::ResetForTests(); }
};
}  // namespace

TEST_F(DebugLogBus, MainThreadLinesReachBothKindsOfHandlerAtOnce) {
    std::vector<std::string> mainSeen, threadedSeen;
    Debug::AddMainThreadHandler([&](const std::string& m, const std::string&, LogType) { mainSeen.push_back(m); });
    Debug::AddThreadedHandler([&](const std::string& m, const std::string&, LogType) { threadedSeen.push_back(m); });
    Debug::LogWarning("w");
    EXPECT_EQ(mainSeen, std::vector<std::string>{"w"});
    EXPECT_EQ(threadedSeen, std::vector<std::string>{"w"});
}

TEST_F(DebugLogBus, OtherThreadsLinesWaitForTheMainThreadInOrder) {
    std::vector<std::string> mainSeen;
    std::atomic<int> threaded{0};
    Debug::AddMainThreadHandler([&](const std::string& m, const std::string&, LogType) { mainSeen.push_back(m); });
    Debug::AddThreadedHandler([&](const std::string&, const std::string&, LogType) { threaded++; });
    std::thread t([] {
        for (int i = 0; i < 100; ++i) Debug::Log(std::to_string(i));
    });
    t.join();
    // The threaded handler has already seen all 100 lines on the worker, while the main thread
    // handler gets none before DispatchPending().
    EXPECT_EQ(threaded.load(), 100);
    EXPECT_TRUE(mainSeen.empty());
    Debug::DispatchPending();
    ASSERT_EQ(mainSeen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(mainSeen[i], std::to_string(i));
}

TEST_F(DebugLogBus, AThrowingHandlerDoesNotStopTheOthers) {
    int seen = 0;
    // Throws an int, so catching std::exception alone would not be enough to protect the handler
    // registered after it.
    auto bad = Debug::AddThreadedHandler([](const std::string&, const std::string&, LogType) { throw 1; });
    Debug::AddThreadedHandler([&](const std::string&, const std::string&, LogType) { seen++; });
    EXPECT_NO_THROW(Debug::LogError("x"));
    EXPECT_EQ(seen, 1);
    Debug::RemoveHandler(bad);
    Debug::LogError("y");
    EXPECT_EQ(seen, 2);
}

TEST(MainThreadQueue, DrainsPostsFromOtherThreadsInOrder) {
    MainThread::ResetForTests();
    std::vector<int> order;
    std::thread t([&] {
        for (int i = 0; i < 50; ++i) MainThread::Post([&order, i] { order.push_back(i); });
    });
    t.join();
    EXPECT_TRUE(MainThread::IsCurrent());
    MainThread::Drain();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
}

// A thread that logs faster than the main thread dispatches never waits, and the queue stays at its
// capacity: the lines over it are counted in one line, in their place.
TEST_F(DebugLogBus, CrossThreadLinesStayUnderTheCapacityAndCountWhatWasLeftOut) {
    Debug::CrossThreadCapacity = 10;
    std::vector<std::string> mainSeen;
    Debug::AddMainThreadHandler([&](const std::string& m, const std::string&, LogType) { mainSeen.push_back(m); });
    // Needs no atomic: only the worker writes it, and the test reads it after join().
    std::size_t most = 0;
    std::thread t([&] {
        for (int i = 0; i < 25; ++i) {
            Debug::Log(std::to_string(i));
            most = std::max(most, Debug::PendingLines());
        }
    });
    t.join();
    EXPECT_LE(most, 10u);
    Debug::DispatchPending();
    // Logged after the queue was emptied, so it is delivered normally and must come after the line
    // that counts the 25 - 10 = 15 dropped ones.
    std::thread([] { Debug::Log("later"); }).join();
    Debug::DispatchPending();
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) expected.push_back(std::to_string(i));
    expected.push_back("15 log lines from other threads were left out");
    expected.push_back("later");
    EXPECT_EQ(mainSeen, expected);
}

// A producer waits for room; the main thread never does; nothing is lost or reordered.
TEST(MainThreadQueue, AFullQueueHoldsOtherThreadsBackWithoutLosingOrder) {
    MainThread::ResetForTests();
    MainThread::QueueCapacity = 8;
    MainThread::PostWaitMs = 10000;
    std::vector<int> order;
    std::atomic<std::size_t> most{0};
    std::atomic<bool> done{false};
    std::thread producer([&] {
        for (int i = 0; i < 100; ++i) {
            MainThread::Post([&order, i] { order.push_back(i); });
            // The load and the store are separate steps, which is enough because the producer is
            // the only thread that writes `most`.
            most = std::max(most.load(), MainThread::Pending());
        }
        done = true;
    });
    int drains = 0;
    // The producer can only get past a full queue of 8 while this loop drains it. The limit on
    // drains keeps the loop from running forever.
    while (!done && drains < 100000) {
        MainThread::Drain();
        ++drains;
        std::this_thread::yield();
    }
    producer.join();
    // The main thread is the one that drains, so if it waited for room here nobody could make any.
    for (int i = 0; i < 9; ++i) MainThread::Post([] {});  // over the capacity on the main thread: no wait
    // Also runs posts the producer made between the loop's last drain and its end, so the order is
    // checked only after this.
    MainThread::Drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_LE(most.load(), 8u);
    MainThread::ResetForTests();
}
