#pragma once
// Paces frames to the target frame rate on the real clock and reports each frame's real length.
#include <chrono>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    // Sleeps until the next frame is due at `fps` frames per second; returns the seconds since
    // the previous frame began.
    float WaitForNextFrame(int fps);

private:
    bool started_ = false;
    Clock::time_point due_{};
    Clock::time_point last_{};
};

}  // namespace app
