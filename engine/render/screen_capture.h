#pragma once
// Pictures of drawn frames for screenshots: a request is answered on the main thread right
// after the next frame is drawn, with that frame's RGBA (bottom row first).
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class RenderDevice;

struct CapturedFrame {
    int width = 0;
    int height = 0;
    std::vector<Color32> pixels;
};

class ScreenCapture {
public:
    // False (and nothing queued) when no device draws frames.
    static bool CaptureNextFrame(std::function<void(const CapturedFrame&)> done);
    // The frame renderer's call after each frame.
    static void AnswerPending(RenderDevice& device);
    static void ResetForTests();
};

}  // namespace engine
