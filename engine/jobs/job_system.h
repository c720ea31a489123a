#pragma once
// Parallel-for jobs on the engine's worker threads. A job writes only its own index's output,
// so the result never depends on the number of workers or on how indices are batched.
#include <functional>
#include <memory>

namespace engine {

class JobHandle {
public:
    JobHandle() = default;
    // Waits until the job has run for every index; rethrows the first failure of a job body.
    void Complete();
    bool IsCompleted() const;

private:
    friend class JobSystem;
    struct State;
    std::shared_ptr<State> state_;
};

class JobSystem {
public:
    // Number of worker threads jobs may use; 0 means one per hardware thread.
    static void SetWorkerCount(int count);
    static int WorkerCount();

    // Runs body(index) for index in [0, count) in batches of batchSize indices.
    static JobHandle ScheduleParallelFor(int count, int batchSize, std::function<void(int)> body);
};

// A job type with `void Execute(int index)`, scheduled by value.
template <typename Job>
JobHandle ScheduleParallelFor(const Job& job, int count, int batchSize) {
    return JobSystem::ScheduleParallelFor(count, batchSize, [job](int index) mutable { job.Execute(index); });
}

}  // namespace engine
