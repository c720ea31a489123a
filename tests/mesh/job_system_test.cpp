/*
 * Runs parallel-for jobs over native arrays and checks the results, and that an exception thrown
 * in a job body comes out of Complete().
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/jobs/job_system.h"
#include "engine/jobs/native_array.h"

namespace {

struct SquareJob {
    std::span<const int> in;
    std::span<int> out;
    void Execute(int i) const {
        out[static_cast<std::size_t>(i)] = in[static_cast<std::size_t>(i)] * in[static_cast<std::size_t>(i)];
    }
};

TEST(JobSystem, ParallelForWritesEveryIndexWithAnyWorkerCount) {
    for (int workers : {1, 0}) {
        engine::JobSystem::SetWorkerCount(workers);
        std::vector<int> values(10000);
        for (int i = 0; i < 10000; ++i) values[static_cast<std::size_t>(i)] = i;
        engine::NativeArray<int> in(std::span<const int>(values), engine::Allocator::TempJob);
        engine::NativeArray<int> out(values.size(), engine::Allocator::TempJob);
        // The spans point into `in` and `out`, so both arrays must outlive the job, and `out` is
        // read only after Complete().
        engine::ScheduleParallelFor(SquareJob{in.AsSpan(), out.AsSpan()}, 10000, 1).Complete();
        for (int i = 0; i < 10000; ++i) ASSERT_EQ(out[static_cast<std::size_t>(i)], i * i);
    }
    // The count is set through a static call, so the 0 of the last pass would otherwise carry over
    // into later tests.
    engine::JobSystem::SetWorkerCount(1);
    EXPECT_EQ(engine::JobSystem::WorkerCount(), 1);
}

TEST(JobSystem, FailureOfAJobBodyReachesCompleteAndNativeArrayDisposes) {
    auto handle = engine::JobSystem::ScheduleParallelFor(100, 1, [](int i) {
        if (i == 42) throw std::runtime_error("job failed");
    });
    // Scheduling stands outside this check, so the exception has to wait in the handle until
    // Complete().
    EXPECT_THROW(handle.Complete(), std::runtime_error);
    EXPECT_TRUE(handle.IsCompleted());

    engine::NativeArray<float> a(4, engine::Allocator::Persistent);
    EXPECT_TRUE(a.IsCreated());
    a.Dispose();
    EXPECT_FALSE(a.IsCreated());
    EXPECT_EQ(a.Length(), 0u);
}

}  // namespace
