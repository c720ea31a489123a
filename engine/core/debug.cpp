/*
 * Delivers log lines to two kinds of handlers. Threaded handlers run at once on the thread that
 * logs; main-thread handlers run at once for lines logged there, while lines from other threads
 * queue until DispatchPending hands them over. The queue is bounded, and lines beyond the capacity
 * are only counted. One mutex guards the handler lists and another the queue; they are not held
 * together, and neither is held while a handler runs.
 */
#include "engine/core/debug.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "engine/core/main_thread.h"

namespace engine {
namespace {

struct Entry {
    std::uint64_t id;
    LogHandler handler;
};

struct Pending {
    std::string message;
    std::string stackTrace;
    LogType type;
};

struct Bus {
    std::mutex handlersMutex;
    std::vector<Entry> threaded;
    std::vector<Entry> main;
    std::uint64_t nextId = 1;
    std::mutex pendingMutex;
    std::deque<Pending> pending;
    std::uint64_t leftOut = 0;  // under pendingMutex
    std::atomic<bool> echo{false};
};

Bus& bus() {
    static Bus* b = new Bus();  // never destroyed: threads may log during exit
    return *b;
}

// Copying the list lets handlers run without the lock, so one may add or remove handlers without a
// deadlock. A handler removed meanwhile can still get the lines being delivered from the copy.
template <class List>
List Snapshot(std::mutex& m, const List& list) {
    std::lock_guard lock(m);
    return list;
}

void CallAll(const std::vector<Entry>& handlers, const std::string& msg, const std::string& trace, LogType type) {
    for (const auto& e : handlers) {
        try {
            e.handler(msg, trace, type);
        } catch (...) {
            // The logger never throws; a faulty handler loses only its own line.
        }
    }
}

// Where lines were left out, one line says how many, in their place. Under pendingMutex.
void AddLeftOutLine(Bus& b) {
    if (b.leftOut == 0) return;
    b.pending.push_back(
        {std::to_string(b.leftOut) + " log lines from other threads were left out", {}, LogType::Warning});
    b.leftOut = 0;
}

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error: return "Error";
        case LogType::Assert: return "Assert";
        case LogType::Warning: return "Warning";
        case LogType::Log: return "Log";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }
void Debug::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void Debug::LogException(std::string_view what) { Write(LogType::Exception, what); }

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    Bus& b = bus();
    std::string msg(message);
    std::string trace(stackTrace);
    if (b.echo.load(std::memory_order_relaxed)) {
        // The length goes with the pointer because a string_view need not end in a null character.
        std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                     msg.c_str());
    }
    CallAll(Snapshot(b.handlersMutex, b.threaded), msg, trace, type);
    // A main-thread line goes straight out, so it can overtake lines from other threads still in
    // the queue.
    if (MainThread::IsCurrent()) {
        CallAll(Snapshot(b.handlersMutex, b.main), msg, trace, type);
    } else {
        std::lock_guard lock(b.pendingMutex);
        // A thread never waits for the main thread to log: over the capacity, lines are counted.
        if (b.pending.size() >= Debug::CrossThreadCapacity) {
            // With a capacity of 10000 and a full queue, three more lines leave the queue at 10000
            // and the count at 3; the next dispatch then adds one line that says 3 were left out.
            ++b.leftOut;
            return;
        }
        AddLeftOutLine(b);
        b.pending.push_back({std::move(msg), std::move(trace), type});
    }
}

std::uint64_t Debug::AddThreadedHandler(LogHandler handler) {
    Bus& b = bus();
    std::lock_guard lock(b.handlersMutex);
    // Both lists draw ids from one counter, so an id names one handler across the two and
    // RemoveHandler need not be told which kind it is.
    b.threaded.push_back({b.nextId, std::move(handler)});
    return b.nextId++;
}

std::uint64_t Debug::AddMainThreadHandler(LogHandler handler) {
    Bus& b = bus();
    std::lock_guard lock(b.handlersMutex);
    b.main.push_back({b.nextId, std::move(handler)});
    return b.nextId++;
}

void Debug::RemoveHandler(std::uint64_t id) {
    Bus& b = bus();
    std::lock_guard lock(b.handlersMutex);
    std::erase_if(b.threaded, [id](const Entry& e) { return e.id == id; });
    std::erase_if(b.main, [id](const Entry& e) { return e.id == id; });
}

void Debug::DispatchPending() {
    Bus& b = bus();
    {
        std::lock_guard lock(b.pendingMutex);
        if (b.pending.empty()) return;  // the common frame: nothing queued, nothing allocated
    }
    std::deque<Pending> batch;
    {
        std::lock_guard lock(b.pendingMutex);
        AddLeftOutLine(b);
        // The swap empties the queue in one step and the lock ends before the handlers run, so
        // other threads can go on logging; their new lines wait for the next dispatch.
        batch.swap(b.pending);
    }
    if (batch.empty()) return;
    auto handlers = Snapshot(b.handlersMutex, b.main);
    for (const auto& p : batch) CallAll(handlers, p.message, p.stackTrace, p.type);
}

std::size_t Debug::PendingLines() {
    Bus& b = bus();
    std::lock_guard lock(b.pendingMutex);
    return b.pending.size();
}

void Debug::SetEchoToStderr(bool on) { bus().echo.store(on); }

void Debug::ResetForTests() {
    Bus& b = bus();
    {
        std::lock_guard lock(b.handlersMutex);
        // Ids go on from where they were, so an id from before the reset cannot remove a later
        // handler.
        b.threaded.clear();
        b.main.clear();
    }
    std::lock_guard lock(b.pendingMutex);
    b.pending.clear();
    b.leftOut = 0;
    CrossThreadCapacity = 10000;
}

}  // namespace engine
