#pragma once
// Opening an archive off the main thread: reading the file and its directory can take a while
// for large archives, so the main thread only polls. Every worker is joined before the process
// ends (StopAll), so none reports to a main thread that is gone.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/zip_reader.h"

namespace engine {

class ZipOpenJob {
public:
    // onDone, when given, runs on the worker thread once the job is done (opened or failed),
    // unless StopAll has begun.
    static std::shared_ptr<ZipOpenJob> OpenFile(std::filesystem::path path, std::function<void()> onDone = {});
    static std::shared_ptr<ZipOpenJob> OpenMemory(std::vector<std::uint8_t> bytes, std::string label,
                                                  std::function<void()> onDone = {});

    bool IsDone() const { return done_->load(std::memory_order_acquire); }
    // Waits when not done yet; rethrows the ArchiveError of a failed open. Once only.
    std::unique_ptr<ZipReader> Take();

    // At exit: no worker calls its onDone any more; waits up to `deadline` for the running ones
    // and joins them. Answers how many were still running at the deadline (left to end on their
    // own; they touch nothing but their own job). Later opens work again.
    static std::size_t StopAll(std::chrono::milliseconds deadline = std::chrono::seconds(5));
    // Workers started and not yet joined.
    static std::size_t RunningForTests();

private:
    ZipOpenJob() = default;
    std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
    std::future<std::unique_ptr<ZipReader>> result_;
};

}  // namespace engine
