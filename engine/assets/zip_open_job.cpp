#include "engine/assets/zip_open_job.h"

namespace engine {

namespace {
template <class Open>
std::future<std::unique_ptr<ZipReader>> Launch(std::shared_ptr<std::atomic<bool>> done, Open open) {
    return std::async(std::launch::async, [done, open = std::move(open)]() mutable {
        struct MarkDone {
            std::atomic<bool>& flag;
            ~MarkDone() { flag.store(true, std::memory_order_release); }
        } mark{*done};
        return open();
    });
}
}  // namespace

std::shared_ptr<ZipOpenJob> ZipOpenJob::OpenFile(std::filesystem::path path) {
    std::shared_ptr<ZipOpenJob> job(new ZipOpenJob());
    job->result_ = Launch(job->done_, [path = std::move(path)] { return ZipReader::OpenFile(path); });
    return job;
}

std::shared_ptr<ZipOpenJob> ZipOpenJob::OpenMemory(std::vector<std::uint8_t> bytes, std::string label) {
    std::shared_ptr<ZipOpenJob> job(new ZipOpenJob());
    job->result_ = Launch(job->done_, [bytes = std::move(bytes), label = std::move(label)]() mutable {
        return ZipReader::OpenMemory(std::move(bytes), std::move(label));
    });
    return job;
}

std::unique_ptr<ZipReader> ZipOpenJob::Take() { return result_.get(); }

}  // namespace engine
