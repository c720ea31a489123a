#pragma once
// A private X server for window tests: Xvfb on a free display number, started and stopped by the
// test, plus the screenshot and synthetic-input tools run against it (xwd + ImageMagick, xdotool).
#include <sys/types.h>

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace window_test {

// Starts `argv` with extra NAME=VALUE environment entries; -1 on failure.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});
// Waits up to `seconds` for the process to end; its exit code, or -1 on time-out (then killed).
int WaitFor(pid_t pid, double seconds);
// Stops a process this test started (TERM, then KILL after a grace period).
void Stop(pid_t pid);

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Xvfb :N -screen 0 WxHx24; false with `error` when it does not come up within seconds.
    bool Start(int width, int height, std::string& error);
    const std::string& name() const { return name_; }
    std::string env() const { return "DISPLAY=" + name_; }

    // The top-left width x height of the screen as RGBA (alpha 255), bottom row first.
    bool Screenshot(int width, int height, std::vector<engine::Color32>& out, std::string& error) const;
    // Runs an xdotool command line (arguments after "xdotool"); true on exit code 0.
    bool Xdotool(const std::vector<std::string>& args) const;

private:
    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace window_test
