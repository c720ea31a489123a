/*
 * Counts work in flight under one mutex, and the End that brings the count to zero wakes the
 * threads blocked in WaitIdle.
 */
#include "engine/core/background_work.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

namespace {
struct Counter {
    std::mutex mutex;
    std::condition_variable idle;
    int pending = 0;
};
Counter& C() {
    static auto* c = new Counter();  // threads may end after static destruction began
    return *c;
}
}  // namespace

void BackgroundWork::Begin() {
    std::lock_guard lock(C().mutex);
    ++C().pending;
}

void BackgroundWork::End() {
    std::lock_guard lock(C().mutex);
    // With 2 pending, the first End leaves 1 and wakes nobody, the second reaches 0 and notifies;
    // an End at 0 changes nothing.
    if (C().pending > 0 && --C().pending == 0) C().idle.notify_all();
}

int BackgroundWork::pending() {
    std::lock_guard lock(C().mutex);
    return C().pending;
}

bool BackgroundWork::WaitIdle(double timeoutSeconds) {
    std::unique_lock lock(C().mutex);
    return C().idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [] { return C().pending == 0; });
}

}  // namespace engine
