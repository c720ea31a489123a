#pragma once
// A texture fed by a camera. Its size reads 16 x 16 until the first frame arrives after Play, then
// the frame's size, as engines report while a camera warms up. The frame is taken from the source
// once per engine frame, when the texture is first read in that frame. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/device/webcam_source.h"
#include "engine/render/texture.h"

namespace engine {

class WebCamTexture final : public Texture {
public:
    WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight);
    ~WebCamTexture() override;

    static std::vector<WebCamDevice> devices() { return WebCam::devices(); }

    int width() const override;
    int height() const override;
    const std::string& deviceName() const { return deviceName_; }
    int requestedWidth() const { return requestedWidth_; }
    int requestedHeight() const { return requestedHeight_; }
    bool isPlaying() const { return playing_; }
    int videoRotationAngle() const;
    bool videoVerticallyMirrored() const;

    // Opens the device and starts it; an unknown or failing device is logged and stays stopped.
    void Play();
    void Stop();

    // The current frame, bottom row first; `out` is resized to width * height.
    void GetPixels32(std::vector<Color32>& out) const;
    std::vector<Color32> GetPixels32() const;

    // Frames whose pixel count is not width * height, or whose size is not positive, are dropped
    // with an error line and the texture keeps the frame it had.
    static constexpr int kWarmUpSize = 16;

private:
    void Refresh() const;

    std::string deviceName_;
    int requestedWidth_, requestedHeight_;
    std::shared_ptr<WebCamSource> source_;
    bool playing_ = false;
    mutable WebCamFrame frame_;
    mutable int refreshedFrame_ = -1;
};

}  // namespace engine
