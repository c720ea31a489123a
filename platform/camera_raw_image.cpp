#include "platform/camera_raw_image.h"

#include "engine/core/game_object.h"
#include "engine/render/render_texture.h"

namespace hall {

void CameraRawImage::Start() {
    if (!camera && !rawImage) return;
    if (camera) camera->gameObject()->SetActive(true);
    if (rawImage) rawImage->gameObject()->SetActive(true);
    renderTexture_ = engine::RenderTexture::Create(1136, 640, 16, engine::RenderTextureFormat::ARGB32);
    if (camera) camera->set_targetTexture(renderTexture_);
    if (rawImage) rawImage->set_texture(renderTexture_);
}

}  // namespace hall
