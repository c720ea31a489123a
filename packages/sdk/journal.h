#pragma once
// What an SDK stand-in was asked, call by call, for tests to compare as tables. Any thread.
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

struct Call {
    std::string method;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
};

class Journal {
public:
    void Add(std::string method, std::vector<std::string> args = {});
    std::vector<Call> Calls() const;
    std::vector<Call> CallsOf(const std::string& method) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

}  // namespace sdk
