#pragma once
// One frame's drawing, run in the player's rendering phase: enabled cameras by depth (scene with
// a depth buffer, the camera's canvases, then its image effects), then the overlay canvases in
// their order, all into the current device's frame buffer.
#include <functional>

namespace engine {

class RenderDevice;

class FrameRenderer {
public:
    // Registers the rendering hook on the current player (again after a player reset).
    static void Ensure();
    // Draws a frame of that size with `device` now.
    static void Render(RenderDevice& device, int width, int height);
    // Runs after each frame the hook drew, with the frame still readable (snapshots,
    // screenshots). One listener; an empty function removes it.
    static void SetFrameListener(std::function<void(RenderDevice&)> listener);
    // Frames drawn since the process started.
    static long framesRendered();
};

}  // namespace engine
