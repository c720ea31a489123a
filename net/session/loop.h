#pragma once
// The one network event-loop thread of the process: a job queue any thread may post to, and the
// timing wheel that drives every session timer.
#include <atomic>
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
    void RunJob(IJob& job);

    std::atomic<bool> quit_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> clockStarted_{false};
    int period_ = 10;
    std::atomic<std::chrono::steady_clock::rep> startTicks_;
    std::atomic<std::thread::id> loopThread_{};
    BlockingCollection<std::unique_ptr<IJob>> jobs_;
    TimerManager timerMgr_;
};

}  // namespace quarn
