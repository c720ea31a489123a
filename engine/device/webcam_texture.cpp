/*
 * Pulls camera frames lazily: the size, angle, mirror and pixel getters call Refresh first, which
 * asks the source at most once per engine frame and replaces the held frame only with a valid one.
 * Play opens the source on first use and keeps it, so a later Play restarts the same one. Stop
 * leaves the last frame readable.
 */
#include "engine/device/webcam_texture.h"

#include "engine/core/debug.h"
#include "engine/core/time.h"

namespace engine {

// The base class is initialised before deviceName_, so it reads the name before the move empties
// it.
WebCamTexture::WebCamTexture(std::string deviceName, int requestedWidth, int requestedHeight)
    : Texture(deviceName),
      deviceName_(std::move(deviceName)),
      requestedWidth_(requestedWidth),
      requestedHeight_(requestedHeight) {}

WebCamTexture::~WebCamTexture() {
    if (playing_ && source_) source_->Stop();
}

void WebCamTexture::Play() {
    if (playing_) return;
    if (!source_) source_ = WebCam::Open(deviceName_);
    if (!source_) {
        Debug::LogError("WebCamTexture: no camera named \"" + deviceName_ + "\"");
        return;
    }
    if (!source_->Start(requestedWidth_, requestedHeight_)) {
        Debug::LogError("WebCamTexture: camera \"" + deviceName_ + "\" could not be started");
        return;
    }
    playing_ = true;
    // Clearing the mark lets the first read after Play capture even if this engine frame was
    // already served.
    refreshedFrame_ = -1;
}

void WebCamTexture::Stop() {
    if (!playing_) return;
    source_->Stop();
    playing_ = false;
}

void WebCamTexture::Refresh() const {
    if (!playing_ || refreshedFrame_ == Time::frameCount()) return;
    // Marked before Capture, so a source with nothing ready is not asked again in the same frame.
    refreshedFrame_ = Time::frameCount();
    WebCamFrame next;
    if (!source_->Capture(next)) return;
    const std::size_t have = next.pixels ? next.pixels->size() : 0;
    if (next.width <= 0 || next.height <= 0 ||
        have != static_cast<std::size_t>(next.width) * static_cast<std::size_t>(next.height)) {
        Debug::LogError("WebCamTexture \"" + deviceName_ + "\": frame of " + std::to_string(have) + " pixels for " +
                        std::to_string(next.width) + "x" + std::to_string(next.height) + " dropped");
        return;
    }
    frame_ = std::move(next);
    // The version changes only with a new picture; the cast is needed as the getters are const.
    const_cast<WebCamTexture*>(this)->BumpVersion();
}

int WebCamTexture::width() const {
    Refresh();
    return frame_.pixels ? frame_.width : kWarmUpSize;
}

int WebCamTexture::height() const {
    Refresh();
    return frame_.pixels ? frame_.height : kWarmUpSize;
}

int WebCamTexture::videoRotationAngle() const {
    Refresh();
    return frame_.rotationAngle;
}

bool WebCamTexture::videoVerticallyMirrored() const {
    Refresh();
    return frame_.verticallyMirrored;
}

void WebCamTexture::GetPixels32(std::vector<Color32>& out) const {
    Refresh();
    if (!frame_.pixels) {
        out.assign(static_cast<std::size_t>(kWarmUpSize) * kWarmUpSize, Color32(0, 0, 0, 255));
        return;
    }
    out.assign(frame_.pixels->begin(), frame_.pixels->end());
}

std::vector<Color32> WebCamTexture::GetPixels32() const {
    std::vector<Color32> out;
    GetPixels32(out);
    return out;
}

}  // namespace engine
