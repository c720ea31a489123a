#pragma once
// The headless drawing target: an OpenGL 3.3 core context over EGL surfaceless on Mesa (no
// display, no window), with the GL device that draws into its own frame buffer.
#include <memory>
#include <string>

namespace engine {

class GlDevice;
class RenderDevice;

class HeadlessTarget {
public:
    // Null with `error` set when EGL or the context cannot be made.
    static std::unique_ptr<HeadlessTarget> Create(std::string& error);
    ~HeadlessTarget();
    HeadlessTarget(const HeadlessTarget&) = delete;
    HeadlessTarget& operator=(const HeadlessTarget&) = delete;

    RenderDevice& device();

private:
    struct Egl;
    HeadlessTarget();
    std::unique_ptr<Egl> egl_;
    std::unique_ptr<GlDevice> device_;
};

}  // namespace engine
