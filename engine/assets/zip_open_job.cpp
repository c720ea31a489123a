#include "engine/assets/zip_open_job.h"

#include <thread>

#include "engine/core/background_work.h"

namespace engine {

namespace {
template <class Open>
std::future<std::unique_ptr<ZipReader>> Launch(std::shared_ptr<std::atomic<bool>> done, Open open,
                                               std::function<void()> onDone) {
    auto task = std::make_shared<std::packaged_task<std::unique_ptr<ZipReader>()>>(std::move(open));
    auto result = task->get_future();
    BackgroundWork::Begin();
    std::thread([task, done, onDone = std::move(onDone)] {
        (*task)();  // the result, or the error, now waits in the future
        done->store(true, std::memory_order_release);
        if (onDone) onDone();
        BackgroundWork::End();
    }).detach();
    return result;
}
}  // namespace

std::shared_ptr<ZipOpenJob> ZipOpenJob::OpenFile(std::filesystem::path path, std::function<void()> onDone) {
    std::shared_ptr<ZipOpenJob> job(new ZipOpenJob());
    job->result_ = Launch(
        job->done_, [path = std::move(path)] { return ZipReader::OpenFile(path); }, std::move(onDone));
    return job;
}

std::shared_ptr<ZipOpenJob> ZipOpenJob::OpenMemory(std::vector<std::uint8_t> bytes, std::string label,
                                                   std::function<void()> onDone) {
    std::shared_ptr<ZipOpenJob> job(new ZipOpenJob());
    job->result_ = Launch(
        job->done_,
        [bytes = std::move(bytes), label = std::move(label)]() mutable {
            return ZipReader::OpenMemory(std::move(bytes), std::move(label));
        },
        std::move(onDone));
    return job;
}

std::unique_ptr<ZipReader> ZipOpenJob::Take() { return result_.get(); }

}  // namespace engine
