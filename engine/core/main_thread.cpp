#include "engine/core/main_thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/debug.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::thread::id g_main;
bool g_hasMain = false;
std::deque<std::function<void()>> g_queue;

void EnsureMain() {
    if (!g_hasMain) {
        g_main = std::this_thread::get_id();
        g_hasMain = true;
    }
}
}  // namespace

void MainThread::Adopt() {
    std::lock_guard lock(g_mutex);
    g_main = std::this_thread::get_id();
    g_hasMain = true;
}

bool MainThread::IsCurrent() {
    std::lock_guard lock(g_mutex);
    EnsureMain();
    return g_main == std::this_thread::get_id();
}

void MainThread::Post(std::function<void()> work) {
    if (!work) return;
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(work));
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
    std::lock_guard lock(g_mutex);
    g_queue.clear();
    g_main = std::this_thread::get_id();
    g_hasMain = true;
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
