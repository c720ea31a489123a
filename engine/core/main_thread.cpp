#include "engine/core/main_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/debug.h"

namespace engine {
namespace {
std::mutex g_mutex;
// Identity is read on every guarded entry point: atomics keep that check lock-free.
std::atomic<std::thread::id> g_main{};
std::atomic<bool> g_hasMain{false};
std::deque<std::function<void()>> g_queue;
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
}

std::size_t MainThread::Pending() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

void MainThread::Drain() {
    {
        std::lock_guard lock(g_mutex);
        if (g_queue.empty()) return;  // the common frame: nothing queued, nothing allocated
    }
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        batch.swap(g_queue);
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
}

void MainThread::ResetForTests() {
    {
        std::lock_guard lock(g_mutex);
        g_queue.clear();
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
