/*
 * Lets a test follow work that happens on the network loop's thread. The logger and the dispatcher
 * each append to a vector under their own mutex and hand out copies, so the test thread can look
 * while callbacks still arrive. A loop must be running, for instance through LoopThread, when
 * OnLoop is called, because OnLoop blocks until its task has run. WaitUntil polls, while the
 * dispatcher's WaitFor sleeps on a condition variable that each recorded event signals.
 */
#pragma once
// Shared test helpers: a log capture, a running network loop and a recording dispatcher.
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/session/dispatcher.h"
#include "net/session/log.h"
#include "net/session/loop.h"

namespace quarn::test {

using namespace std::chrono_literals;

class CapturingLogger : public ILog {
public:
    void Debug(const std::string& text) override { Add("Debug", text); }
    void Error(const std::string& text) override { Add("Error", text); }
    void Error(const std::string& format, const LogArgs& args) override { Add("Error", FormatComposite(format, args)); }
    void Fatal(const std::string& format, const LogArgs& args) override { Add("Fatal", FormatComposite(format, args)); }
    void Info(const std::string& format, const LogArgs& args) override { Add("Info", FormatComposite(format, args)); }
    void Warn(const std::string& text) override { Add("Warn", text); }
    void Warn(const std::string& format, const LogArgs& args) override { Add("Warn", FormatComposite(format, args)); }
    void Exception(const std::string& text, const std::exception& error) override {
        // A colon without a space joins the two texts: "load" with an error "boom" is stored as
        // "Exception load:boom".
        Add("Exception", text + ":" + error.what());
    }

    // Lines as "Level text".
    std::vector<std::string> Lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Counts lines, not occurrences, and searches the level prefix too, so "Warn" matches each
    // line of that level.
    int Count(const std::string& fragment) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& line : lines_)
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    static std::shared_ptr<CapturingLogger> Install() {
        auto logger = std::make_shared<CapturingLogger>();
        Logger::SetIns(logger);
        return logger;
    }

private:
    void Add(const char* level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::string(level) + " " + text);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Runs the process's loop on a thread of its own for the test's lifetime.
class LoopThread {
public:
    LoopThread() : thread_([] { Loop::Ins().Run(); }) {
        while (!Loop::Ins().IsRunning()) std::this_thread::sleep_for(1ms);
    }
    ~LoopThread() {
        // Stop is posted so that it runs on the loop thread. The join then waits for Run to
        // return, since destroying a joinable std::thread would terminate the process.
        Loop::Ins().Perform([] { Loop::Ins().Stop(); });
        thread_.join();
    }

private:
    std::thread thread_;
};

// Runs `work` on the loop thread and waits for it.
template <typename F>
auto OnLoop(F work) -> decltype(work()) {
    using R = decltype(work());
    // A packaged_task can only be moved, so a shared_ptr holds it and the posted lambda stays
    // copyable. An exception thrown by the work comes out of get() in the caller.
    auto task = std::make_shared<std::packaged_task<R()>>(std::move(work));
    auto result = task->get_future();
    Loop::Ins().Perform([task] { (*task)(); });
    return result.get();
}

// Waits up to `timeout` for `condition`, polling.
template <typename C>
bool WaitUntil(C condition, std::chrono::milliseconds timeout = 2000ms) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Push and Request fill data, Close fills reason and Error fills message. Otherwise these fields
// keep their defaults, so a reason of Stop means something only on a Close event.
struct Event {
    enum Kind { Open, Push, Request, Close, Error } kind = Open;
    Bytes data;
    SessionCloseReason reason = SessionCloseReason::Stop;
    std::string message;
    bool onLoopThread = false;
};

class RecordingDispatcher : public IDispatcher {
public:
    // Answers server requests with the data reversed and code 0.
    void OnPush(const std::shared_ptr<Session>&, Bytes data) override { Add(Make(Event::Push, std::move(data))); }
    void OnRequest(const std::shared_ptr<Session>&, Bytes data, AnswerCallback answer) override {
        // Copies data instead of moving it because the answer still reads it, and records first so
        // that a test woken by the answer already finds the event. Bytes {1, 2, 3} are answered as
        // {3, 2, 1}.
        Add(Make(Event::Request, data));
        answer(Result{0, Bytes(data.rbegin(), data.rend())});
    }
    void OnClose(const std::shared_ptr<Session>&, SessionCloseReason reason) override {
        Event e = Make(Event::Close);
        e.reason = reason;
        Add(std::move(e));
    }
    void OnOpen(const std::shared_ptr<Session>&) override { Add(Make(Event::Open)); }
    void OnError(const std::string& message) override {
        Event e = Make(Event::Error);
        e.message = message;
        Add(std::move(e));
    }

    std::vector<Event> Events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int Count(Event::Kind kind) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& e : events_)
            if (e.kind == kind) ++n;
        return n;
    }
    bool WaitFor(Event::Kind kind, int count = 1, std::chrono::milliseconds timeout = 2000ms) {
        std::unique_lock lock(mutex_);
        // Counts here instead of calling Count, which would lock the mutex this thread already
        // holds. Events recorded before the call count too.
        return changed_.wait_for(lock, timeout, [&] {
            int n = 0;
            for (const auto& e : events_)
                if (e.kind == kind) ++n;
            return n >= count;
        });
    }
    std::vector<Event> Of(Event::Kind kind) const {
        std::lock_guard lock(mutex_);
        std::vector<Event> out;
        for (const auto& e : events_)
            if (e.kind == kind) out.push_back(e);
        return out;
    }

private:
    static Event Make(Event::Kind kind, Bytes data = {}) {
        Event e;
        e.kind = kind;
        e.data = std::move(data);
        return e;
    }
    void Add(Event e) {
        // Must be asked on the thread that made the callback, as the reader of the event is
        // usually another one.
        e.onLoopThread = Loop::Ins().IsLoopThread();
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(e));
        }
        changed_.notify_all();
    }
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Event> events_;
};

}  // namespace quarn::test
