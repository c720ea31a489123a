#pragma once
// The one network event-loop thread of the process: a job queue any thread may post to, the timing
// wheel that drives every session timer, and the sockets of every TCP session and client, whose
// completions run on this thread too (no hand-offs between socket threads and the loop).
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/session/collections.h"
#include "net/session/handler_memory.h"
#include "net/session/timer.h"

namespace quarn {

class IJob {
public:
    virtual ~IJob() = default;
    virtual void Do() = 0;
};

class Job : public IJob {
public:
    explicit Job(std::function<void()> procedure) : Procedure(std::move(procedure)) {}
    void Do() override {
        if (Procedure) Procedure();
    }
    std::function<void()> Procedure;
};

class Loop {
public:
    // The process-wide loop, made on first use.
    static Loop& Ins();

    Loop();
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;

    // Microseconds the loop keeps polling for work before it sleeps: a reply that comes back at
    // once, or the caller's next job after a reply, is handled without waking a sleeping thread
    // (50 is about a loopback round trip of a small message on a busy machine). 0 sleeps at once.
    static inline std::atomic<int> SpinMicros{50};

    // The context the loop's sockets belong to; their completions run on the loop thread.
    boost::asio::io_context& Context() { return context_; }

    // Jobs run on the loop thread in posting order. A job whose function fits in std::function's
    // own storage is queued without allocating.
    void Enqueue(std::unique_ptr<IJob> job);
    void Enqueue(std::function<void()> action);
    void Perform(std::function<void()> action);

    // Runs on the calling thread until Stop; then drains the queue and returns.
    void Run();
    void Stop();

    // The wheel's Add and Remove for one timer.
    void QueueTimer(const std::shared_ptr<Timer>& timer) { timerMgr_.Add(timer); }
    void DequeueTimer(Timer& timer) { timerMgr_.Remove(timer); }

    int Period() const { return period_; }
    TimerManager& TimerMgr() { return timerMgr_; }
    std::int64_t ElapsedMilliseconds() const;
    bool IsLoopThread() const;
    bool IsRunning() const { return running_.load(); }

private:
    // Runs the jobs queued so far; an error one raises is logged and the rest still run.
    bool RunJobs();
    // Runs at most one ready socket completion; an error it raises is logged.
    bool PollOne();
    // Sleeps until a completion, a job or the end of `span`, then runs what woke it; false when
    // nothing came.
    bool Sleep(std::chrono::milliseconds span);
    void ArmWake();
    void Wake();

    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> clockStarted_{false};
    int period_ = 10;
    std::atomic<std::chrono::steady_clock::rep> startTicks_;
    std::atomic<std::thread::id> loopThread_{};
    boost::asio::io_context context_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{context_.get_executor()};
    TimerManager timerMgr_;

    // Jobs: posters append under the lock; the loop swaps the list out and runs it unlocked. Both
    // lists keep their storage, so a steady flow of jobs allocates nothing.
    std::mutex jobsMutex_;
    std::vector<std::function<void()>> jobs_;
    std::vector<std::function<void()>> batch_;
    std::atomic<bool> jobsReady_{false};
    // Set while the loop sleeps in the context; a poster then writes the wake descriptor.
    std::atomic<bool> sleeping_{false};
    boost::asio::posix::stream_descriptor wake_{context_};
    HandlerMemory wakeMemory_;
    bool wakeArmed_ = false;
};

}  // namespace quarn
