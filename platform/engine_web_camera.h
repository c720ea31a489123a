#pragma once
// A thin wrapper over one webcam texture: a readiness test, the frame copy with buffer reuse, the
// picture's turn and mirror, and a checksum of the camera's state that changes when its size,
// device or turn does. `width` and `height` stay 0 until SetSize and are safe to read from the
// decode thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/device/webcam_texture.h"

namespace hall {

class EngineWebCamera {
public:
    EngineWebCamera(const std::string& deviceName, int width, int height);

    const std::shared_ptr<engine::WebCamTexture>& webCamTexture() const { return webCamTexture_; }
    std::shared_ptr<engine::Texture> texture() const { return webCamTexture_; }
    int width() const { return width_.load(std::memory_order_relaxed); }
    int height() const { return height_.load(std::memory_order_relaxed); }
    engine::Vector2 size() const;

    void SetSize();
    bool IsReady() const;
    bool IsPlaying() const { return webCamTexture_ && webCamTexture_->isPlaying(); }
    void Play();
    void Stop();
    // Stops the texture when it plays; the texture itself stays.
    void Destroy();
    // Fills `buffer` in place when it already holds width * height pixels, else replaces it with a
    // buffer of the frame's size; returns it.
    std::vector<engine::Color32>& GetPixels(std::vector<engine::Color32>& buffer) const;
    float GetRotation() const;
    engine::Vector3 GetEulerAngles() const { return {0, 0, GetRotation()}; }
    bool IsVerticalyMirrored() const;
    engine::Vector3 GetScale() const { return {1, IsVerticalyMirrored() ? -1.0f : 1.0f, 1}; }
    // FNV-1a of decimal (width + height), the device name and the decimal rotation angle.
    std::int32_t GetChecksum() const;

private:
    std::shared_ptr<engine::WebCamTexture> webCamTexture_;
    std::atomic<int> width_{0}, height_{0};
};

}  // namespace hall
