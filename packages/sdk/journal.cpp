/*
 * Appends calls under a lock and returns copies, so a test can compare a snapshot while other
 * threads go on adding.
 */
#include "packages/sdk/journal.h"

namespace sdk {

void Journal::Add(std::string method, std::vector<std::string> args) {
    std::lock_guard lock(mutex_);
    calls_.push_back({std::move(method), std::move(args)});
}

std::vector<Call> Journal::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<Call> Journal::CallsOf(const std::string& method) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    // Matches the exact name and keeps call order.
    for (const auto& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

void Journal::Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

}  // namespace sdk
