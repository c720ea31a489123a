/*
 * Checks that StartRoutine<T> runs an inner routine on a host and keeps the first yielded value
 * whose type is exactly T. Anything else the inner routine yields or awaits must not end up as the
 * value. The tests start a routine, advance the engine by frames and then read Value(), which
 * gives the default when no match came and rethrows an exception of the inner routine.
 */
#include "framework/value_routine.h"

#include <gtest/gtest.h>

#include "host_fixture.h"

using hall::RoutineHostEx;

namespace {

class ValueRoutineTest : public HostFixture {};

struct Derived {
    int x = 0;
};

TEST_F(ValueRoutineTest, KeepsTheFirstValueOfTheExactTypeAndPassesWaitsOn) {
    auto* host = MakeMain();
    int after = 0;
    // The lambda stays in a named local because a coroutine reaches its captures through the
    // closure object; a temporary would be gone when the routine resumes.
    auto inner = [&]() -> engine::Routine {
        co_await engine::WaitForSeconds{0.3f};  // still a wait for the engine
        co_yield std::string("not an int");
        co_yield 7L;  // long is not int
        co_yield 42;
        ++after;  // never reached: the wrapper stops here
        co_yield 43;
    };
    auto vr = RoutineHostEx::StartRoutine<int>(host, inner());
    EXPECT_TRUE(vr->routine.IsRunning());
    Frames(2, 0.1f);  // 0.2 s: still waiting
    EXPECT_EQ(vr->Value(), 0);
    // Eight frames make 0.8 s in total, well past the 0.3 s wait, which leaves room for the string
    // and the long to be skipped.
    Frames(6, 0.1f);
    EXPECT_EQ(vr->Value(), 42);
    EXPECT_FALSE(vr->routine.IsRunning());
    EXPECT_EQ(after, 0);
    // Dispose drops both the result and the routine handle, so Value() falls back to 0.
    vr->Dispose();
    EXPECT_EQ(vr->Value(), 0);
    EXPECT_FALSE(vr->routine.valid());
}

TEST_F(ValueRoutineTest, NeverYieldingTheTypeGivesTheDefault) {
    auto* host = MakeMain();
    auto inner = []() -> engine::Routine {
        co_yield Derived{5};
        co_await engine::NextFrame{};
    };
    auto vr = RoutineHostEx::StartRoutine<std::string>(host, inner());
    Frames(4);
    EXPECT_FALSE(vr->routine.IsRunning());
    EXPECT_EQ(vr->Value(), "");
}

TEST_F(ValueRoutineTest, AnExceptionOfTheInnerRoutineComesBackFromValue) {
    auto* host = MakeMain();
    auto inner = []() -> engine::Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("inner failed");
    };
    auto vr = RoutineHostEx::StartRoutine<int>(host, inner());
    // The exception must not escape from the frame loop; it is held until Value() is called.
    Frames(3);
    EXPECT_FALSE(vr->routine.IsRunning());
    EXPECT_THROW(
        {
            try {
                (void)vr->Value();
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "inner failed");
                // EXPECT_THROW checks the type only, so the message is compared here and the
                // exception passed on.
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(ValueRoutineTest, NestedRoutinesOfTheInnerRoutineStillRunToTheirEnd) {
    auto* host = MakeMain();
    int childSteps = 0;
    auto child = [&]() -> engine::Routine {
        ++childSteps;
        co_await engine::NextFrame{};
        ++childSteps;
    };
    auto inner = [&]() -> engine::Routine {
        // The awaited child has to finish both of its steps, one frame apart, before "done" is
        // yielded.
        co_await child();
        co_yield std::string("done");
    };
    auto vr = RoutineHostEx::StartRoutine<std::string>(host, inner());
    Frames(3);
    EXPECT_EQ(childSteps, 2);
    EXPECT_EQ(vr->Value(), "done");
}

}  // namespace
