#pragma once
// A peer program started by a test: stdout is a pipe read line by line with a time-out; the
// process is ended (TERM, then KILL) when the object goes.
#include <sys/types.h>
#include <chrono>
#include <string>
#include <vector>

namespace httpws_test {

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Start(const std::vector<std::string>& argv);
    // One line of stdout without its newline; false on time-out or end of output.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
    void Stop();
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

// The system's python3 (Debian's, which has python3-websockets), not a user-installed one.
std::string SystemPython();

}  // namespace httpws_test
