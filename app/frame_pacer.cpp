#include "app/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace app {

float FramePacer::WaitForNextFrame(int fps) {
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(fps, 1)));
    auto now = Clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        due_ = now + period;
        return static_cast<float>(std::chrono::duration<double>(period).count());
    }
    if (now < due_) std::this_thread::sleep_until(due_);
    now = Clock::now();
    // A frame that ran long moves the schedule instead of bursting to catch up.
    due_ = std::max(due_ + period, now);
    float dt = static_cast<float>(std::chrono::duration<double>(now - last_).count());
    last_ = now;
    return dt;
}

}  // namespace app
