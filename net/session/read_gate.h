#pragma once
// Read back-pressure for one session: bytes received and not yet used by whoever they were handed
// to. The reader stops over the limit; whoever brings the count back under it resumes reading,
// exactly once.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace quarn {

class ReadGate : public std::enable_shared_from_this<ReadGate> {
public:
    ReadGate(std::size_t limit, std::function<void()> resume) : limit_(limit), resume_(std::move(resume)) {}

    // Counts `bytes` until the returned handle is let go, on any thread.
    std::shared_ptr<void> Hold(std::size_t bytes) {
        bytes_ += bytes;
        return std::shared_ptr<void>(nullptr, [self = shared_from_this(), bytes](void*) { self->Release(bytes); });
    }

    // The reader, after handing data on: true when it may read again; false leaves it paused.
    bool MayRead() {
        if (bytes_.load() <= limit_) return true;
        paused_.store(true);
        // Released meanwhile: take the resumption back.
        return bytes_.load() <= limit_ && paused_.exchange(false);
    }

    std::size_t Bytes() const { return bytes_.load(); }
    bool Paused() const { return paused_.load(); }

private:
    void Release(std::size_t bytes) {
        std::size_t now = bytes_.fetch_sub(bytes) - bytes;
        if (now <= limit_ && paused_.exchange(false) && resume_) resume_();
    }

    std::atomic<std::size_t> bytes_{0};
    std::atomic<bool> paused_{false};
    std::size_t limit_;
    std::function<void()> resume_;
};

}  // namespace quarn
