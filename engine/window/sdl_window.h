#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context and the GL device. Its
// events go into Input (mouse, wheel, touch, keys), Screen (size, DPI) and the clipboard; the
// rest of the engine sees only those, so tests inject the same events without a window.
#include <memory>
#include <string>

namespace engine {

class GlDevice;
class RenderDevice;

struct WindowOptions {
    std::string title = "talmorex-hall";
    int width = 1280;
    int height = 720;
    // Top-left corner on the desktop; negative: centred.
    int x = -1;
    int y = -1;
    bool resizable = true;
};

class SdlWindow {
public:
    // Null with `error` set when no window or context can be made (no display, say).
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    RenderDevice& device();
    // Hands the pending window events to the engine; false once the window was closed.
    bool PumpEvents();
    // Shows the frame the device drew (its frame buffer copied to the window), then swaps.
    void Present();
    // Drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Sdl;
    SdlWindow();
    void UpdateSize();
    std::unique_ptr<Sdl> sdl_;
    std::unique_ptr<GlDevice> device_;
    int width_ = 0, height_ = 0;
};

}  // namespace engine
