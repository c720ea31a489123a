/*
 * Runs a program with its stdout on a pipe and hands that output out line by line. Start forks and
 * keeps the read end, ReadLine collects bytes in pending_ until a newline is there, and Stop
 * closes the pipe and reaps the process. The destructor calls Stop, so the child does not outlive
 * the object.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace httpws_test {

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::vector<std::string>& argv) {
    if (argv.empty() || pid_ > 0) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed by its time-out takes its peer along
        // The copy made by dup2 does not inherit O_CLOEXEC, so only stdout survives the exec.
        dup2(fds[1], STDOUT_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Leaves without running the exit handlers or flushing the stdio buffers copied from the
        // parent. The caller notices a failed exec as end of output in ReadLine.
        _exit(127);
    }
    // With the write end still open here, read would never report end of output.
    close(fds[1]);
    pid_ = pid;
    out_ = fds[0];
    return true;
}

bool ChildProcess::ReadLine(std::string& line, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read may bring several lines, so what is left over is searched before waiting again.
        if (auto nl = pending_.find('\n'); nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || out_ < 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[512];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

void ChildProcess::Stop() {
    if (out_ >= 0) {
        close(out_);
        out_ = -1;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Up to 100 tries 20 ms apart give the child about two seconds to end before it is killed.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string SystemPython() {
    for (const char* candidate : {"/usr/bin/python3", "/bin/python3"})
        if (access(candidate, X_OK) == 0) return candidate;
    return "python3";
}

}  // namespace httpws_test
