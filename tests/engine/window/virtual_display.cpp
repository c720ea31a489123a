/*
 * Gives tests an X display of their own by running command line tools as child processes. Spawn
 * starts a tool, WaitFor collects its exit code within a time limit, and Stop ends it. Start keeps
 * an Xvfb server running until the destructor stops it; Screenshot and Xdotool need that display,
 * so Start has to succeed first.
 */
#include "tests/engine/window/virtual_display.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace window_test {
namespace {

using Clock = std::chrono::steady_clock;

// Copies this process's environment, leaving out the variables that extra sets anew. Names are
// compared up to and including the equals sign, so DISPLAY=:95 replaces DISPLAY=:0 but leaves a
// variable called DISPLAY_X alone.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        bool replaced = false;
        for (const auto& x : extra)
            if (entry.substr(0, entry.find('=') + 1) == x.substr(0, x.find('=') + 1)) replaced = true;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The result points into the given strings, which must outlive it and stay unchanged. The closing
// null is what the spawn call expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

// Works on copies because posix_spawnp wants writable character pointers. argv[0] must be the
// program, which is looked up in PATH; the result is -1 if it cannot be started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<std::string> args = argv;
    std::vector<std::string> envs = Environment(env);
    auto argp = Pointers(args);
    auto envp = Pointers(envs);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], nullptr, nullptr, argp.data(), envp.data()) != 0) return -1;
    return pid;
}

// Returns the exit code, or 128 plus the signal number if a signal ended the child: SIGTERM, 15,
// gives 143. On a timeout the child is stopped and the result is -1.
int WaitFor(pid_t pid, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        if (r < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Stop(pid);
    return -1;
}

void Stop(pid_t pid) {
    // For kill, zero and negative numbers mean whole groups of processes, so they must not get
    // through.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Allows two seconds, 100 times 20 ms, for an orderly exit before SIGKILL. The child is
    // collected in both cases, so no zombie is left.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

VirtualDisplay::~VirtualDisplay() { Stop(pid_); }

bool VirtualDisplay::Start(int width, int height, std::string& error) {
    // A display number nobody holds: no lock file and no socket.
    for (int n = 90 + static_cast<int>(getpid() % 100); n < 400; ++n) {
        // The search starts at 90 plus the last two digits of the process id, so test programs
        // running side by side tend to begin at different numbers: process 12345 begins at 135.
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock") ||
            std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        name_ = ":" + std::to_string(n);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = Spawn({"Xvfb", name_, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
        if (pid_ < 0) {
            error = "cannot start Xvfb (is the xvfb package installed?)";
            return false;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(15);
        // Three ways out: the child exits and the next number is tried, its socket appears and the
        // display is ready, or 15 seconds pass.
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;  // lost a race for this number: try the next
            }
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Still positive only after a timeout; a child that exited has set it to -1, and the outer
        // loop goes on.
        if (pid_ > 0) {
            Stop(pid_);
            pid_ = -1;
            error = "Xvfb " + name_ + " did not come up";
            return false;
        }
    }
    error = "no free X display number";
    return false;
}

bool VirtualDisplay::Screenshot(int width, int height, std::vector<engine::Color32>& out, std::string& error) const {
    // The process id in the name keeps test programs that run at the same time from overwriting
    // each other's pictures.
    const auto dir = std::filesystem::temp_directory_path() / ("window-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string xwd = (dir / "screen.xwd").string(), rgba = (dir / "screen.rgba").string();
    if (WaitFor(Spawn({"xwd", "-root", "-silent", "-out", xwd}, {env()}), 30) != 0) {
        error = "xwd failed";
        return false;
    }
    // Cuts from the top left corner, as in 640x480+0+0, since xwd captures the whole root window.
    const std::string crop = std::to_string(width) + "x" + std::to_string(height) + "+0+0";
    if (WaitFor(Spawn({"convert", "xwd:" + xwd, "-crop", crop, "-alpha", "off", "-depth", "8", "rgba:" + rgba}), 30) !=
        0) {
        error = "ImageMagick convert failed on the screenshot";
        return false;
    }
    std::ifstream in(rgba, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Four bytes per pixel, so 640 x 480 must give 1228800. The check also keeps the indexing
    // below within bounds.
    if (bytes.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "screenshot has " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    // The file runs top row first; pictures here are bottom row first.
    out.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Picture row 0 takes the file's last row: at 640 x 480 its first pixel is number 479
            // * 640 = 306560, at byte 1226240.
            const char* p = &bytes[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
            // char may be signed, so the casts bring the channels back to 0 to 255. Alpha is
            // always set to opaque.
            out[static_cast<std::size_t>(y) * width + x] = engine::Color32(
                static_cast<std::uint8_t>(p[0]), static_cast<std::uint8_t>(p[1]), static_cast<std::uint8_t>(p[2]), 255);
        }
    std::filesystem::remove_all(dir);
    return true;
}

// The arguments reach xdotool one by one without a shell, so they need no quoting. True means that
// it exited with 0 within 30 seconds.
bool VirtualDisplay::Xdotool(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return WaitFor(Spawn(argv, {env()}), 30) == 0;
}

}  // namespace window_test
