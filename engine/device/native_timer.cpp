#include "engine/device/native_timer.h"

#include <exception>

#include "engine/core/debug.h"

namespace engine {

NativeTimer::NativeTimer() : worker_([this] { Run(); }) {}

NativeTimer::~NativeTimer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void NativeTimer::After(double seconds, std::function<void()> job) {
    auto due = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                      std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace(due, std::move(job));
    }
    wake_.notify_all();
}

std::size_t NativeTimer::Pending() {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void NativeTimer::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto first = jobs_.begin();
        if (std::chrono::steady_clock::now() < first->first) {
            wake_.wait_until(lock, first->first);
            continue;
        }
        auto job = std::move(first->second);
        jobs_.erase(first);
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogError("native timer job failed");
        }
        lock.lock();
    }
}

}  // namespace engine
