/*
 * Checks the loop singleton from outside its thread: jobs posted with Perform run in order on the
 * thread inside Run, timers fire there, and Stop lets late jobs finish. OnLoop posts a job and
 * waits for its result, which makes it the meeting point between test thread and loop.
 */
#include "net/session/loop.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace quarn {
namespace {

using namespace std::chrono_literals;

TEST(LoopTest, JobsRunOnTheLoopThreadInPostingOrderAndErrorsAreLogged) {
    auto logger = test::CapturingLogger::Install();
    std::vector<int> order;
    std::atomic<bool> allOnLoop{true};
    {
        test::LoopThread loop;
        for (int i = 0; i < 50; ++i) {
            Loop::Ins().Perform([&, i] {
                allOnLoop = allOnLoop && Loop::Ins().IsLoopThread();
                order.push_back(i);
                if (i == 10) throw std::runtime_error("job failed");
            });
        }
        // Jobs run in posting order, so once this one has returned the 50 before it are done,
        // including those after the job that threw.
        test::OnLoop([] { return 0; });
    }
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(allOnLoop);
    EXPECT_EQ(logger->Count("Fatal job failed : "), 1);
}

TEST(LoopTest, SchedulerTimersFireOnTheLoopAfterTheirDelay) {
    test::LoopThread loop;
    // A promise can't be copied; sharing it lets the copyable callbacks hold it.
    auto fired = std::make_shared<std::promise<std::chrono::steady_clock::time_point>>();
    auto start = std::chrono::steady_clock::now();
    auto scheduler = test::OnLoop([fired] {
        auto s = std::make_shared<Scheduler>();
        s->Invoke(
            "once", [fired] { fired->set_value(std::chrono::steady_clock::now()); }, 30);
        return s;
    });
    auto future = fired->get_future();
    ASSERT_EQ(future.wait_for(2s), std::future_status::ready);
    EXPECT_GE(future.get() - start, 29ms);
    test::OnLoop([&] {
        scheduler.reset();
        return 0;
    });
}

TEST(LoopTest, StopDrainsJobsIncludingOnesPostedShortlyAfter) {
    std::atomic<int> ran{0};
    std::thread loopThread([] { Loop::Ins().Run(); });
    while (!Loop::Ins().IsRunning()) std::this_thread::sleep_for(1ms);
    Loop::Ins().Perform([] { Loop::Ins().Stop(); });
    Loop::Ins().Perform([&] { ++ran; });
    std::this_thread::sleep_for(50ms);
    Loop::Ins().Perform([&] { ++ran; });
    auto posted = std::chrono::steady_clock::now();
    loopThread.join();
    EXPECT_EQ(ran, 2);
    // The last job came about 50 ms after Stop. A wait counted from Stop would have some 50 ms
    // left, so 90 ms shows that a late job restarts it.
    EXPECT_GE(std::chrono::steady_clock::now() - posted, 90ms);  // waits 100 ms for a last job
}

}  // namespace
}  // namespace quarn
