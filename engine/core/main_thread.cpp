#include "engine/core/main_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/debug.h"

namespace engine {
namespace {
std::mutex g_mutex;
// Identity is read on every guarded entry point: atomics keep that check lock-free.
std::atomic<std::thread::id> g_main{};
std::atomic<bool> g_hasMain{false};
std::vector<std::function<void()>> g_queue;
// Storage of the last drained batch, handed back to the queue: a steady flow allocates nothing.
std::vector<std::function<void()>> g_spare;
// Mirrors !g_queue.empty(), so that a drain with nothing queued takes no lock: a thread that drains
// in a tight loop must not keep the posters waiting for the mutex.
std::atomic<bool> g_queued{false};
std::condition_variable g_room;  // signalled when a drain empties the queue
}  // namespace

void MainThread::Adopt() {
    g_main.store(std::this_thread::get_id());
    g_hasMain.store(true);
}

namespace {
// Static initialisation runs on the process's main thread: claim it before any worker can log.
const bool g_adoptedAtStart = (MainThread::Adopt(), true);
}  // namespace

bool MainThread::IsCurrent() {
    if (!g_hasMain.load(std::memory_order_acquire)) {
        std::lock_guard lock(g_mutex);
        if (!g_hasMain.load()) {
            g_main.store(std::this_thread::get_id());
            g_hasMain.store(true);
        }
    }
    return g_main.load(std::memory_order_acquire) == std::this_thread::get_id();
}

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    bool mayWait = !IsCurrent();
    std::unique_lock lock(g_mutex);
    if (mayWait && g_queue.size() >= QueueCapacity)
        g_room.wait_for(lock, std::chrono::milliseconds(PostWaitMs), [] { return g_queue.size() < QueueCapacity; });
    g_queue.push_back(std::move(work));
    g_queued.store(true, std::memory_order_release);
}

std::size_t MainThread::Pending() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

void MainThread::Drain() {
    // The common frame: nothing queued, nothing locked, nothing allocated.
    if (!g_queued.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        if (g_queue.empty()) return;
        batch.swap(g_queue);
        g_queue.swap(g_spare);
        g_queued.store(false, std::memory_order_relaxed);
    }
    g_room.notify_all();
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException("unknown exception in a main-thread callback");
        }
    }
    batch.clear();
    if (batch.capacity() > 4096) return;  // a burst's storage is not kept
    std::lock_guard lock(g_mutex);
    if (g_spare.capacity() < batch.capacity()) g_spare.swap(batch);
}

void MainThread::ResetForTests() {
    {
        std::lock_guard lock(g_mutex);
        g_queue.clear();
        g_queued.store(false);
    }
    g_room.notify_all();
    std::lock_guard lock(g_mutex);
    QueueCapacity = 65536;
    PostWaitMs = 1000;
    g_main.store(std::this_thread::get_id());
    g_hasMain.store(true);
}

namespace detail {
void AssertMainThread(const char* where) {
    if (!MainThread::IsCurrent()) {
        std::fprintf(stderr, "fatal: %s called off the main thread\n", where);
        std::abort();
    }
}
}  // namespace detail

}  // namespace engine
