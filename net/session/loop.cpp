#include "net/session/loop.h"

#include <boost/asio/post.hpp>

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
    if (!job) return;
    std::shared_ptr<IJob> shared(std::move(job));
    boost::asio::post(context_, [shared] { shared->Do(); });
}

void Loop::Enqueue(std::function<void()> action) {
    boost::asio::post(context_, [action = std::move(action)] {
        if (action) action();
    });
}

void Loop::Perform(std::function<void()> action) { Enqueue(std::move(action)); }

void Loop::Stop() { quit_ = true; }

std::int64_t Loop::ElapsedMilliseconds() const {
    auto elapsed = std::chrono::steady_clock::duration(NowTicks() - startTicks_.load());
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

bool Loop::IsLoopThread() const { return loopThread_.load() == std::this_thread::get_id(); }

bool Loop::PollOne() {
    try {
        return context_.poll_one() > 0;
    } catch (const std::exception& e) {
        Logger::Ins()->Fatal("{0} : {1}", {e.what(), ""});
    } catch (...) {
        Logger::Ins()->Fatal("{0} : {1}", {"unknown error", ""});
    }
    return true;
}

bool Loop::RunOneFor(std::chrono::milliseconds span) {
    try {
        return context_.run_one_for(span) > 0;
    } catch (const std::exception& e) {
        Logger::Ins()->Fatal("{0} : {1}", {e.what(), ""});
    } catch (...) {
        Logger::Ins()->Fatal("{0} : {1}", {"unknown error", ""});
    }
    return true;
}

void Loop::Run() {
    loopThread_ = std::this_thread::get_id();
    quit_ = false;  // a stopped loop can run again (jobs posted meanwhile wait for it)
    running_ = true;
    context_.restart();
    // The wheel's ticks follow the clock: it starts with the first Run and never goes back.
    if (!clockStarted_.exchange(true)) startTicks_ = NowTicks();
    while (!quit_) {
        timerMgr_.Update(ElapsedMilliseconds());
        // The stepwise-routine scheduler would step here; nothing in the system adds a routine.
        if (PollOne()) continue;
        // Idle: poll a little longer before sleeping, then sleep until work comes or a period ends.
        auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinMicros);
        bool ran = false;
        while (!ran && std::chrono::steady_clock::now() < spinUntil) ran = PollOne();
        if (!ran) RunOneFor(std::chrono::milliseconds(period_));
    }
    // What was posted before the stop still runs, until the queue stays empty for ten periods (and
    // for a second at most: a socket still being flooded must not keep the loop alive).
    auto drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 * period_);
    while (std::chrono::steady_clock::now() < drainUntil && RunOneFor(std::chrono::milliseconds(10 * period_))) {}
    running_ = false;
    loopThread_ = std::thread::id{};
}

}  // namespace quarn
