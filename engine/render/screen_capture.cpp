/*
 * Queues capture callbacks and answers them all with one read-back of the drawn frame, shared by
 * reference.
 */
#include "engine/render/screen_capture.h"

#include "engine/core/debug.h"
#include "engine/render/render_device.h"

namespace engine {
namespace {
std::vector<std::function<void(const CapturedFrame&)>>& Pending() {
    static std::vector<std::function<void(const CapturedFrame&)>> pending;
    return pending;
}
}  // namespace

bool ScreenCapture::CaptureNextFrame(std::function<void(const CapturedFrame&)> done) {
    if (!RenderDevice::current() || !done) return false;
    Pending().push_back(std::move(done));
    return true;
}

void ScreenCapture::AnswerPending(RenderDevice& device) {
    if (Pending().empty()) return;
    // The queue is emptied before callbacks run, so one that asks for another capture waits for
    // the next answer instead of growing the vector being iterated.
    auto requests = std::move(Pending());
    Pending().clear();
    CapturedFrame frame;
    // A failed read drops the requests taken above; their callbacks are not called.
    if (!device.ReadPixels(frame.pixels, frame.width, frame.height)) {
        Debug::LogError("Screen capture: the frame could not be read back");
        return;
    }
    for (auto& r : requests) {
        try {
            r(frame);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
}

void ScreenCapture::ResetForTests() { Pending().clear(); }

}  // namespace engine
