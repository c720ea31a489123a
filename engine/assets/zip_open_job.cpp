#include "engine/assets/zip_open_job.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

#include "engine/core/background_work.h"

namespace engine {

namespace {

// The worker threads, joined once they have ended (at the next start, or by StopAll).
class Workers {
public:
    template <class Body>
    void Start(Body body) {
        std::lock_guard lock(mutex_);
        ReapEnded();
        auto& worker = workers_.emplace_back();
        worker.ended = std::make_shared<bool>(false);
        // The thread keeps its own flag: one left running past StopAll outlives its list entry.
        worker.thread = std::thread([this, ended = worker.ended, body = std::move(body)]() mutable {
            body();
            std::lock_guard lock(mutex_);
            *ended = true;
            changed_.notify_all();
        });
    }

    // Runs onDone unless stopping; holding the lock keeps StopAll from returning meanwhile.
    void Report(const std::function<void()>& onDone) {
        std::lock_guard lock(mutex_);
        if (!stopping_ && onDone) onDone();
    }

    std::size_t StopAll(std::chrono::milliseconds deadline) {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        changed_.wait_for(lock, deadline, [this] {
            for (const auto& w : workers_) {
                if (!*w.ended) return false;
            }
            return true;
        });
        ReapEnded();
        std::size_t left = 0;
        for (auto& w : workers_) {
            w.thread.detach();  // still inside a slow open; it reports nothing
            ++left;
        }
        workers_.clear();
        stopping_ = false;
        return left;
    }

    std::size_t Running() {
        std::lock_guard lock(mutex_);
        return workers_.size();
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> ended;
    };

    void ReapEnded() {
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (*it->ended) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::list<Worker> workers_;
    bool stopping_ = false;
};

// Never destroyed: a worker left running at exit may still take the lock.
Workers& AllWorkers() {
    static Workers* workers = new Workers();
    return *workers;
}

template <class Open>
std::future<std::unique_ptr<ZipReader>> Launch(std::shared_ptr<std::atomic<bool>> done, Open open,
                                               std::function<void()> onDone) {
    auto task = std::make_shared<std::packaged_task<std::unique_ptr<ZipReader>()>>(std::move(open));
    auto result = task->get_future();
    // Counted as background work, so repeatable runs wait for the open between frames.
    BackgroundWork::Begin();
    AllWorkers().Start([task, done, onDone = std::move(onDone)] {
        (*task)();  // the result, or the error, now waits in the future
        done->store(true, std::memory_order_release);
        AllWorkers().Report(onDone);
        BackgroundWork::End();
    });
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

std::size_t ZipOpenJob::StopAll(std::chrono::milliseconds deadline) { return AllWorkers().StopAll(deadline); }

std::size_t ZipOpenJob::RunningForTests() { return AllWorkers().Running(); }

}  // namespace engine
