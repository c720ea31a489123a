#pragma once
// Small locked containers shared by the loop and the main-thread job pump.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace quarn {

// FIFO queue with an auto-reset event that each Add signals.
template <typename T>
class BlockingCollection {
public:
    void Add(T item) {
        {
            std::lock_guard lock(mutex_);
            items_.push_back(std::move(item));
            signalled_ = true;
        }
        event_.notify_one();
    }

    // Never waits.
    std::optional<T> Take() {
        std::lock_guard lock(mutex_);
        return TakeLocked();
    }

    // Take; when empty, wait for the event up to `milliseconds`, then Take once more.
    std::optional<T> TryTake(int milliseconds) {
        std::unique_lock lock(mutex_);
        if (auto item = TakeLocked()) return item;
        // The event is auto-reset: a signal left over from items already taken is consumed here.
        signalled_ = false;
        if (!event_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return signalled_; })) {
            return std::nullopt;
        }
        signalled_ = false;
        return TakeLocked();
    }

    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }

private:
    std::optional<T> TakeLocked() {
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.front());
        items_.pop_front();
        return item;
    }

    mutable std::mutex mutex_;
    std::condition_variable event_;
    bool signalled_ = false;
    std::deque<T> items_;
};

// Locked LIFO stack.
template <typename T>
class ConcurrentStack {
public:
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    void Push(T item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
    }
    std::optional<T> TryPop() {
        std::lock_guard lock(mutex_);
        if (items_.empty()) return std::nullopt;
        T item = std::move(items_.back());
        items_.pop_back();
        return item;
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> items_;
};

}  // namespace quarn
