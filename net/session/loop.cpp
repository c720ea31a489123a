#include "net/session/loop.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <system_error>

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

Loop::Loop() : startTicks_(NowTicks()) {
    int fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    wake_.assign(fd);
}

void Loop::Enqueue(std::unique_ptr<IJob> job) {
    if (!job) return;
    std::shared_ptr<IJob> shared(std::move(job));
    Enqueue([shared] { shared->Do(); });
}

void Loop::Enqueue(std::function<void()> action) {
    if (!action) return;
    {
        std::lock_guard lock(jobsMutex_);
        jobs_.push_back(std::move(action));
    }
    // Told after the unlock: a spinning loop that saw the flag inside our lock would block on it.
    jobsReady_.store(true);
    // Pairs with Sleep: either the loop sees the job before it sleeps, or we see it asleep.
    if (sleeping_.load()) Wake();
}

void Loop::Wake() {
    if (!sleeping_.exchange(false)) return;  // someone else woke it
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(wake_.native_handle(), &one, sizeof one);
}

void Loop::ArmWake() {
    if (wakeArmed_) return;
    wakeArmed_ = true;
    wake_.async_wait(boost::asio::posix::stream_descriptor::wait_read,
                     InMemory(wakeMemory_, [this](const boost::system::error_code& error) {
                         wakeArmed_ = false;
                         if (error) return;
                         std::uint64_t count = 0;
                         [[maybe_unused]] auto read = ::read(wake_.native_handle(), &count, sizeof count);
                         ArmWake();
                     }));
}

bool Loop::RunJobs() {
    if (!jobsReady_.load(std::memory_order_acquire)) return false;
    {
        // A poster holds the lock only to append: rather than sleep on it, come back next pass.
        std::unique_lock lock(jobsMutex_, std::try_to_lock);
        if (!lock) return false;
        jobsReady_.store(false);
        batch_.swap(jobs_);
    }
    for (auto& slot : batch_) {
        // Each job's captures go as soon as it has run, as a posted handler's would.
        std::function<void()> job = std::move(slot);
        try {
            job();
        } catch (const std::exception& e) {
            Logger::Ins()->Fatal("{0} : {1}", {e.what(), ""});
        } catch (...) {
            Logger::Ins()->Fatal("{0} : {1}", {"unknown error", ""});
        }
    }
    bool ran = !batch_.empty();
    batch_.clear();
    return ran;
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

bool Loop::Sleep(std::chrono::milliseconds span) {
    ArmWake();
    sleeping_.store(true);
    bool woken = true;
    if (!jobsReady_.load()) {
        try {
            woken = context_.run_one_for(span) > 0;
        } catch (const std::exception& e) {
            Logger::Ins()->Fatal("{0} : {1}", {e.what(), ""});
        } catch (...) {
            Logger::Ins()->Fatal("{0} : {1}", {"unknown error", ""});
        }
    }
    sleeping_.store(false);
    return woken;
}

void Loop::Run() {
    loopThread_ = std::this_thread::get_id();
    quit_ = false;  // a stopped loop can run again (jobs posted meanwhile wait for it)
    running_ = true;
    context_.restart();
    // The wheel's ticks follow the clock: it starts with the first Run and never goes back.
    if (!clockStarted_.exchange(true)) startTicks_ = NowTicks();
    bool busy = false;  // the last pass, or the sleep before it, did some work
    while (!quit_) {
        timerMgr_.Update(ElapsedMilliseconds());
        // The stepwise-routine scheduler would step here; nothing in the system adds a routine.
        bool ran = RunJobs();
        ran = PollOne() || ran;
        if (ran) {
            busy = true;
            continue;
        }
        // Idle right after work: an answer or the caller's next job is likely near, so poll a
        // little longer before sleeping. A loop that woke only for its period sleeps again at once.
        if (busy) {
            auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinMicros.load());
            while (!ran && std::chrono::steady_clock::now() < spinUntil) ran = RunJobs() || PollOne();
        }
        // Then sleep until work comes or a period ends.
        busy = ran || Sleep(std::chrono::milliseconds(period_));
    }
    // What was posted before the stop still runs, until the queue stays empty for ten periods (and
    // for a second at most: a socket still being flooded must not keep the loop alive).
    auto drainUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(100 * period_);
    auto idleUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * period_);
    while (true) {
        auto now = std::chrono::steady_clock::now();
        if (now >= drainUntil || now >= idleUntil) break;
        bool ran = RunJobs();
        ran = PollOne() || ran;
        if (ran) {
            idleUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(10 * period_);
            continue;
        }
        Sleep(std::chrono::duration_cast<std::chrono::milliseconds>(idleUntil - now) + std::chrono::milliseconds(1));
    }
    running_ = false;
    loopThread_ = std::thread::id{};
}

}  // namespace quarn
