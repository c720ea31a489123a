#pragma once
// The one network event-loop thread of the process: a job queue any thread may post to, the timing
// wheel that drives every session timer, and the sockets of every TCP session and client, whose
// completions run on this thread too (no hand-offs between socket threads and the loop).
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "net/session/collections.h"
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
    // once is handled without waking a sleeping thread.
    static inline int SpinMicros = 30;

    // The context the loop's sockets belong to; their completions run on the loop thread.
    boost::asio::io_context& Context() { return context_; }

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
    // Runs at most one ready handler (a job or a socket completion); an error it raises is logged.
    bool PollOne();
    bool RunOneFor(std::chrono::milliseconds span);

    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> clockStarted_{false};
    int period_ = 10;
    std::atomic<std::chrono::steady_clock::rep> startTicks_;
    std::atomic<std::thread::id> loopThread_{};
    boost::asio::io_context context_{1};
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{context_.get_executor()};
    TimerManager timerMgr_;
};

}  // namespace quarn
