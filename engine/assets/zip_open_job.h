#pragma once
// Opening an archive off the main thread: reading the file and its directory can take a while
// for large archives, so the main thread only polls.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/zip_reader.h"

namespace engine {

class ZipOpenJob {
public:
    static std::shared_ptr<ZipOpenJob> OpenFile(std::filesystem::path path);
    static std::shared_ptr<ZipOpenJob> OpenMemory(std::vector<std::uint8_t> bytes, std::string label);

    bool IsDone() const { return done_->load(std::memory_order_acquire); }
    // Waits when not done yet; rethrows the ArchiveError of a failed open. Once only.
    std::unique_ptr<ZipReader> Take();

private:
    ZipOpenJob() = default;
    std::shared_ptr<std::atomic<bool>> done_ = std::make_shared<std::atomic<bool>>(false);
    std::future<std::unique_ptr<ZipReader>> result_;
};

}  // namespace engine
