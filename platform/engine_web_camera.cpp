#include "platform/engine_web_camera.h"

#include <cmath>

namespace hall {

EngineWebCamera::EngineWebCamera(const std::string& deviceName, int width, int height)
    : webCamTexture_(std::make_shared<engine::WebCamTexture>(deviceName, width, height)) {}

engine::Vector2 EngineWebCamera::size() const {
    return {static_cast<float>(webCamTexture_->width()), static_cast<float>(webCamTexture_->height())};
}

void EngineWebCamera::SetSize() {
    width_ = static_cast<int>(std::lround(static_cast<float>(webCamTexture_->width())));
    height_ = static_cast<int>(std::lround(static_cast<float>(webCamTexture_->height())));
}

bool EngineWebCamera::IsReady() const {
    return webCamTexture_ && webCamTexture_->width() >= 100 && webCamTexture_->videoRotationAngle() % 90 == 0;
}

void EngineWebCamera::Play() { webCamTexture_->Play(); }

void EngineWebCamera::Stop() { webCamTexture_->Stop(); }

void EngineWebCamera::Destroy() {
    if (webCamTexture_ && webCamTexture_->isPlaying()) webCamTexture_->Stop();
}

std::vector<engine::Color32>& EngineWebCamera::GetPixels(std::vector<engine::Color32>& buffer) const {
    const std::size_t n = static_cast<std::size_t>(webCamTexture_->width()) * webCamTexture_->height();
    if (buffer.size() != n) buffer = std::vector<engine::Color32>();
    webCamTexture_->GetPixels32(buffer);
    return buffer;
}

float EngineWebCamera::GetRotation() const { return -static_cast<float>(webCamTexture_->videoRotationAngle()); }

bool EngineWebCamera::IsVerticalyMirrored() const { return webCamTexture_->videoVerticallyMirrored(); }

std::int32_t EngineWebCamera::GetChecksum() const {
    const std::string text = std::to_string(webCamTexture_->width() + webCamTexture_->height()) +
                             webCamTexture_->deviceName() + std::to_string(webCamTexture_->videoRotationAngle());
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return static_cast<std::int32_t>(h);
}

}  // namespace hall
