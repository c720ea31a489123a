#pragma once
// Where a webcam texture's frames come from: a V4L2 device where the machine has one, else
// pictures (files or pixels given in order, the last one held) or a generated pattern. Frames are
// 32-bit colour pixels, bottom row first, as textures hold them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct WebCamFrame {
    int width = 0;
    int height = 0;
    int rotationAngle = 0;  // degrees the picture must turn clockwise to be upright
    bool verticallyMirrored = false;
    std::shared_ptr<const std::vector<Color32>> pixels;  // width * height, bottom row first
};

class WebCamSource {
public:
    virtual ~WebCamSource();
    // Starts capture at (about) the requested size; false when the device cannot be opened.
    virtual bool Start(int requestedWidth, int requestedHeight) = 0;
    virtual void Stop() = 0;
    // The newest frame, asked once per engine frame while playing; false when none is ready yet
    // (the texture keeps what it had).
    virtual bool Capture(WebCamFrame& frame) = 0;
};

// Hands out its frames one per engine frame and then holds the last one.
class FrameListWebCamSource final : public WebCamSource {
public:
    explicit FrameListWebCamSource(std::vector<WebCamFrame> frames) : frames_(std::move(frames)) {}
    // PNG or JPEG files, upright and unmirrored. Throws std::runtime_error naming a file that
    // cannot be read or decoded.
    static std::shared_ptr<FrameListWebCamSource> FromFiles(const std::vector<std::string>& paths);

    bool Start(int, int) override;
    void Stop() override {}
    bool Capture(WebCamFrame& frame) override;
    // Adds a frame after the others (tests script a camera's changes this way).
    void Queue(WebCamFrame frame) { frames_.push_back(std::move(frame)); }

private:
    std::vector<WebCamFrame> frames_;
    std::size_t next_ = 0;
};

// Moving colour bars at the requested size: what a machine without a camera shows.
class PatternWebCamSource final : public WebCamSource {
public:
    bool Start(int requestedWidth, int requestedHeight) override;
    void Stop() override {}
    bool Capture(WebCamFrame& frame) override;

private:
    int width_ = 0, height_ = 0, tick_ = 0;
};

struct WebCamDevice {
    std::string name;
    bool isFrontFacing = false;
};

// The camera list: V4L2 devices found under /dev, then the ones registered (tests, picture
// feeds); the generated pattern when there is none of either.
class WebCam {
public:
    using Factory = std::function<std::shared_ptr<WebCamSource>()>;

    static std::vector<WebCamDevice> devices();
    static void Register(const std::string& name, Factory factory, bool isFrontFacing = false);
    // The source for a device name ("" picks the first device); null for an unknown name.
    static std::shared_ptr<WebCamSource> Open(const std::string& name);
    // Whether /dev is searched for V4L2 devices (tests turn it off to see only their cameras).
    static void SetScanSystemDevices(bool on);
    static void ResetForTests();

    static constexpr const char* kPatternDeviceName = "Pattern Camera";
};

}  // namespace engine
