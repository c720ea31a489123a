#include "net/session/loop.h"

#include "net/session/log.h"

namespace quarn {

namespace {
std::chrono::steady_clock::rep NowTicks() { return std::chrono::steady_clock::now().time_since_epoch().count(); }
}  // namespace

Loop& Loop::Ins() {
    // Never destroyed: socket threads may still post while the process exits.
    static Loop* loop = new Loop;
    return *loop;
}

Loop::Loop() : startTicks_(NowTicks()) {}

void Loop::Enqueue(std::unique_ptr<IJob> job) {
    if (job) jobs_.Add(std::move(job));
}

void Loop::Enqueue(std::function<void()> action) { jobs_.Add(std::make_unique<Job>(std::move(action))); }

void Loop::Perform(std::function<void()> action) { Enqueue(std::move(action)); }

void Loop::Stop() { quit_ = true; }

std::int64_t Loop::ElapsedMilliseconds() const {
    auto elapsed = std::chrono::steady_clock::duration(NowTicks() - startTicks_.load());
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

bool Loop::IsLoopThread() const { return loopThread_.load() == std::this_thread::get_id(); }

void Loop::RunJob(IJob& job) {
    try {
        job.Do();
    } catch (const std::exception& e) {
        Logger::Ins()->Fatal("{0} : {1}", {e.what(), ""});
    } catch (...) {
        Logger::Ins()->Fatal("{0} : {1}", {"unknown error", ""});
    }
}

void Loop::Run() {
    loopThread_ = std::this_thread::get_id();
    quit_ = false;  // a stopped loop can run again (jobs posted meanwhile wait for it)
    running_ = true;
    // The wheel's ticks follow the clock: it starts with the first Run and never goes back.
    if (!clockStarted_.exchange(true)) startTicks_ = NowTicks();
    while (!quit_) {
        timerMgr_.Update(ElapsedMilliseconds());
        // The stepwise-routine scheduler would step here; nothing in the system adds a routine.
        std::int64_t phaseStart = ElapsedMilliseconds();
        while (true) {
            auto job = jobs_.TryTake(period_);
            if (!job) break;
            RunJob(**job);
            if (ElapsedMilliseconds() - phaseStart >= period_) break;
        }
    }
    while (auto job = jobs_.TryTake(10 * period_)) RunJob(**job);
    running_ = false;
    loopThread_ = std::thread::id{};
}

}  // namespace quarn
