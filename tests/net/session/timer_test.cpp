/*
 * Drives a timer wheel by passing tick numbers to Update, so timers due millions of ticks ahead
 * are checked without real waiting. A timer is started against a wheel and its callbacks run
 * inside Update, on the test's own thread. The scheduler tests put keyed timers on such a wheel.
 * The queue test at the end depends on real time instead, with a second thread as producer.
 */
#include "net/session/timer.h"

#include <gtest/gtest.h>

#include "net/session/collections.h"
#include "test_support.h"

namespace quarn {
namespace {

// Records the tick at which a timer fires (the wheel's ticks are one past the tick processed).
std::shared_ptr<Timer> Recording(TimerManager& wheel, std::uint32_t due, std::uint32_t period,
                                 std::vector<std::int64_t>& fired) {
    auto timer = Timer::Create(due, period);
    timer->AddArrived([&wheel, &fired](Timer&) { fired.push_back(wheel.Ticks() - 1); });
    timer->Start(wheel);
    return timer;
}

TEST(TimerWheelTest, PlacementFollowsTheDistanceToExpiry) {
    struct Case {
        std::int64_t expires, ticks;
        int level, slot;
    };
    // Distances below 2^8, 2^14, 2^20 and 2^26 belong to levels 1 to 4, and longer ones here to
    // level 5. For a future expiry the slot is the expiry shifted right by 0, 8, 14, 20 or 26
    // bits, so 300 gives 300 >> 8 = 1 on level 2. An expiry already past, 5 at tick 10, takes the
    // current tick's slot.
    const Case cases[] = {
        {5, 10, 1, 10},
        {255, 0, 1, 255},
        {256, 0, 2, 1},
        {300, 0, 2, 1},
        {16383, 0, 2, 63},
        {16384, 0, 3, 1},
        {(1 << 20) - 1, 0, 3, 63},
        {1 << 20, 0, 4, 1},
        {(1 << 26) - 1, 0, 4, 63},
        {1 << 26, 0, 5, 1},
        {(1LL << 26) + 300, 300, 5, 1},
    };
    for (const auto& c : cases) {
        auto place = TimerManager::PlaceFor(c.expires, c.ticks);
        EXPECT_EQ(place.level, c.level) << c.expires;
        EXPECT_EQ(place.slot, c.slot) << c.expires;
    }
}

TEST(TimerWheelTest, TimersFireAtTheirExactTickThroughEveryLevel) {
    TimerManager wheel;
    const std::uint32_t delays[] = {
        0, 1, 255, 256, 300, 16383, 16384, 16385, 1u << 20, (1u << 20) + 7, 1u << 26, (1u << 26) + 5};
    // Sized in full before the timers are made, since each callback keeps a reference to its own
    // element.
    std::vector<std::vector<std::int64_t>> fired(std::size(delays));
    std::vector<std::shared_ptr<Timer>> timers;
    for (std::size_t i = 0; i < std::size(delays); ++i) timers.push_back(Recording(wheel, delays[i], 0, fired[i]));

    for (std::size_t i = 0; i < std::size(delays); ++i) {
        // The timers all start at tick 0, so a delay is also the absolute tick. The delays ascend,
        // which keeps Update from being asked for an earlier tick.
        std::int64_t due = delays[i];
        if (due > 0) wheel.Update(due - 1);
        EXPECT_TRUE(fired[i].empty()) << delays[i];
        wheel.Update(due);
        EXPECT_EQ(fired[i], (std::vector<std::int64_t>{due})) << delays[i];
        EXPECT_FALSE(timers[i]->IsStarted());
    }
}

TEST(TimerWheelTest, RepeatingTimersFireEveryPeriodPlusOne) {
    TimerManager wheel;
    std::vector<std::int64_t> fired;
    auto timer = Recording(wheel, 10000, 10000, fired);
    // Steps of 7 make Update visit the ticks in between: 10000 is no multiple of 7, yet must be
    // recorded exactly. Re-arming happens with the wheel one tick further, so 10001 + 10000 =
    // 20001 and 20002 + 10000 = 30002.
    for (std::int64_t t = 0; t <= 30002; t += 7) wheel.Update(t);
    wheel.Update(30002);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{10000, 20001, 30002}));
    EXPECT_TRUE(timer->IsStarted());
}

TEST(TimerWheelTest, CallbacksMayStopStartAndThrow) {
    auto logger = test::CapturingLogger::Install();
    TimerManager wheel;

    // Stops itself: detached, not re-armed although repeating.
    int selfStops = 0;
    auto stopper = Timer::Create(5, 5);
    stopper->AddArrived([&](Timer& t) {
        ++selfStops;
        t.Stop();
    });
    stopper->AddArrived([&](Timer&) { ++selfStops; });  // still runs: the callbacks were taken before
    stopper->Start(wheel);

    // Starts another timer from its callback.
    std::vector<std::int64_t> childFired;
    std::shared_ptr<Timer> child;
    auto parent = Timer::Create(3);
    parent->AddArrived([&](Timer&) { child = Recording(wheel, 4, 0, childFired); });
    parent->Start(wheel);

    // Throws: logged, stays armed.
    int throws = 0;
    auto thrower = Timer::Create(2, 2);
    thrower->AddArrived([&](Timer&) {
        ++throws;
        throw std::runtime_error("boom");
    });
    thrower->Start(wheel);

    wheel.Update(30);
    EXPECT_EQ(selfStops, 2);
    EXPECT_FALSE(stopper->IsStarted());
    // Started while tick 3 is processed, when the wheel already stands at 4: 4 + 4.
    EXPECT_EQ(childFired, (std::vector<std::int64_t>{8}));
    // Due 2 and period 2 give firings at 2, 5, 8 and so on up to 29, which is ten by tick 30; the
    // check asks for at least nine.
    EXPECT_GE(throws, 9);
    EXPECT_TRUE(thrower->IsStarted());
    EXPECT_GE(logger->Count("Timer exception, boom : "), 9);
}

TEST(TimerWheelTest, StartTwiceAndStopUnstartedDoNothing) {
    TimerManager wheel;
    std::vector<std::int64_t> fired;
    auto timer = Recording(wheel, 10, 0, fired);
    wheel.Update(5);
    // The wheel stands at 6 here, so a restart would move the expiry to 16 and the check at tick
    // 10 would find nothing.
    timer->Start(wheel);  // already started: keeps its expiry
    wheel.Update(10);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{10}));
    timer->Stop();
    timer->Stop();
}

TEST(SchedulerTest, InvokeReplacesTheTimerOfTheSameKey) {
    TimerManager wheel;
    Scheduler scheduler(&wheel);
    std::vector<std::string> fired;
    scheduler.Invoke(
        "a", [&] { fired.push_back("first"); }, 10);
    scheduler.Invoke(
        "a", [&] { fired.push_back("second"); }, 20);
    // Fires at 5 and, re-armed at 6, at 11. The next would be 17, but Stop comes after tick 15.
    scheduler.Invoke(
        "b", [&] { fired.push_back("b"); }, 5, 5);
    wheel.Update(15);
    scheduler.Stop("b");
    wheel.Update(40);
    EXPECT_EQ(fired, (std::vector<std::string>{"b", "b", "second"}));
    EXPECT_NE(scheduler.Get("a"), nullptr);  // a fired one-shot stays recorded
    EXPECT_EQ(scheduler.Get("b"), nullptr);
}

TEST(SchedulerTest, AnActionMayReplaceItsOwnTimer) {
    TimerManager wheel;
    Scheduler scheduler(&wheel);
    int runs = 0;
    // Spelled as std::function because the lambda refers to itself by name, which auto would not
    // allow. The runs fall on ticks 10, 21 and 32, and the third does not re-arm.
    std::function<void()> again = [&] {
        if (++runs < 3) scheduler.Invoke("retry", again, 10);
    };
    scheduler.Invoke("retry", again, 10);
    wheel.Update(100);
    EXPECT_EQ(runs, 3);
}

TEST(BlockingCollectionTest, TryTakeWaitsForItsTimeOrAnItem) {
    BlockingCollection<int> queue;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(queue.TryTake(10));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(9));

    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.Add(42);
    });
    auto item = queue.TryTake(5000);
    // Joined before the ASSERT, which returns on failure and would otherwise destroy a joinable
    // thread.
    producer.join();
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, 42);

    queue.Add(1);
    queue.Add(2);
    EXPECT_EQ(queue.Take(), 1);
    EXPECT_EQ(queue.TryTake(0), 2);
    // An empty queue makes Take return an empty result at once; if it waited, this line would
    // hang, as no producer is left.
    EXPECT_FALSE(queue.Take());

    ConcurrentStack<int> stack;
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.TryPop(), 2);
    EXPECT_EQ(stack.Count(), 1u);
}

}  // namespace
}  // namespace quarn
