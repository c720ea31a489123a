#pragma once
// A worker thread that runs jobs after a delay: the stand-in activities' and SDKs' later answers
// come from here, off the main thread, as the real ones do. Pending jobs are dropped when the
// timer is destroyed; a job that throws is logged.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

class NativeTimer {
public:
    NativeTimer();
    ~NativeTimer();
    NativeTimer(const NativeTimer&) = delete;
    NativeTimer& operator=(const NativeTimer&) = delete;

    void After(double seconds, std::function<void()> job);
    // Jobs scheduled and not yet run.
    std::size_t Pending();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace engine
