/*
 * Runs parallel-for jobs as TBB task groups inside one shared arena. Scheduling starts the work
 * and returns a handle; Complete waits for it and passes on a failure. Each job holds its own
 * reference to the arena it started in, so a new worker count affects later jobs and leaves
 * running ones alone.
 */
#include "engine/jobs/job_system.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>
#include <tbb/task_group.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <utility>

namespace engine {

namespace {

// Guards both the requested count and the arena pointer, which must change together.
std::mutex arenaMutex;
int requestedWorkers = 0;
std::shared_ptr<tbb::task_arena> arena;

std::shared_ptr<tbb::task_arena> CurrentArena() {
    std::lock_guard lock(arenaMutex);
    if (!arena) {
        int threads = requestedWorkers > 0 ? requestedWorkers : tbb::this_task_arena::max_concurrency();
        arena = std::make_shared<tbb::task_arena>(threads);
    }
    return arena;
}

}  // namespace

// The task writes failure, and Complete reads it after the wait, so the field needs no lock.
struct JobHandle::State {
    std::shared_ptr<tbb::task_arena> arena;
    tbb::task_group group;
    std::exception_ptr failure;
    bool completed = false;
};

void JobHandle::Complete() {
    if (!state_ || state_->completed) return;
    // Waiting inside the job's own arena lets the calling thread help with the work there.
    state_->arena->execute([&] { state_->group.wait(); });
    // Set before the rethrow, so a second Complete returns quietly instead of throwing again.
    state_->completed = true;
    if (auto failure = std::exchange(state_->failure, nullptr)) std::rethrow_exception(failure);
}

// Tells whether Complete has already waited for the job; an empty handle counts as completed.
bool JobHandle::IsCompleted() const { return !state_ || state_->completed; }

void JobSystem::SetWorkerCount(int count) {
    std::lock_guard lock(arenaMutex);
    requestedWorkers = std::max(0, count);
    arena.reset();
}

int JobSystem::WorkerCount() { return CurrentArena()->max_concurrency(); }

JobHandle JobSystem::ScheduleParallelFor(int count, int batchSize, std::function<void(int)> body) {
    JobHandle handle;
    handle.state_ = std::make_shared<JobHandle::State>();
    auto state = handle.state_;
    state->arena = CurrentArena();
    // TBB requires a grain of at least 1, so a batch size of 0 or less becomes 1.
    std::size_t grain = static_cast<std::size_t>(std::max(1, batchSize));
    state->arena->execute([&] {
        state->group.run([state = state.get(), count, grain, body = std::move(body)] {
            try {
                tbb::parallel_for(tbb::blocked_range<int>(0, std::max(0, count), grain),
                                  [&](const tbb::blocked_range<int>& range) {
                                      for (int i = range.begin(); i != range.end(); ++i) body(i);
                                  });
            } catch (...) {
                // Kept for Complete to rethrow on the waiting thread. A throwing body cancels the
                // loop, so some indices may not have run.
                state->failure = std::current_exception();
            }
        });
    });
    return handle;
}

}  // namespace engine
