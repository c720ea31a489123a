#pragma once
// Frames from a Video4Linux2 capture device (/dev/videoN), asked for in YUYV at the requested
// size and turned into colour pixels. Capture never blocks: a frame not yet ready is skipped.
#include <memory>
#include <string>
#include <vector>

#include "engine/device/webcam_source.h"

namespace engine {

class V4l2WebCamSource final : public WebCamSource {
public:
    explicit V4l2WebCamSource(std::string path) : path_(std::move(path)) {}
    ~V4l2WebCamSource() override;

    // Capture devices under /dev, named by their card name (the path when two share one).
    static std::vector<WebCamDevice> List();
    // The device of that listed name; null when none has it.
    static std::shared_ptr<WebCamSource> Open(const std::string& name);

    bool Start(int requestedWidth, int requestedHeight) override;
    void Stop() override;
    bool Capture(WebCamFrame& frame) override;

private:
    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };
    std::string path_;
    int fd_ = -1;
    int width_ = 0, height_ = 0, stride_ = 0;
    std::vector<Buffer> buffers_;
};

}  // namespace engine
