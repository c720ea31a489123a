#pragma once
// Lines a peer causes (refused requests, malformed messages, unknown answers) go to the log at a
// bounded rate per session: over the rate they are counted, and one line says how many were left
// out when the next window opens or the session ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "net/session/log.h"

namespace quarn {

class LogLimiter {
public:
    // Lines per second and session that reach the log.
    static inline int LinesPerSecond = 20;

    explicit LogLimiter(std::string name) : name_(std::move(name)) {}
    LogLimiter(const LogLimiter&) = delete;
    LogLimiter& operator=(const LogLimiter&) = delete;
    ~LogLimiter() { Flush(); }

    // Runs `write` when the line is within the rate; otherwise counts it.
    void Write(const std::function<void()>& write) {
        {
            std::lock_guard lock(mutex_);
            auto now = std::chrono::steady_clock::now();
            if (now - windowStart_ >= std::chrono::seconds(1)) {
                FlushLocked();
                windowStart_ = now;
                written_ = 0;
            }
            if (written_ >= LinesPerSecond) {
                ++leftOut_;
                return;
            }
            ++written_;
        }
        write();
    }

    std::uint64_t LeftOut() const {
        std::lock_guard lock(mutex_);
        return leftOut_;
    }

    void Flush() {
        std::lock_guard lock(mutex_);
        FlushLocked();
    }

private:
    void FlushLocked() {
        if (leftOut_ == 0) return;
        Logger::Ins()->Warn("{0}: {1} log lines caused by the peer were left out", {name_, std::to_string(leftOut_)});
        leftOut_ = 0;
    }

    std::string name_;
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point windowStart_{};
    int written_ = 0;
    std::uint64_t leftOut_ = 0;
};

}  // namespace quarn
