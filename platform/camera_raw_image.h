#pragma once
// Shows what a scene camera sees inside a UI raw image: at its first run it activates both
// objects and links them through a 1136 x 640 render texture (16-bit depth, ARGB32). A missing
// part is skipped. Placed by scene data; not visible to scripts.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/ui/raw_image.h"

namespace engine {
class RenderTexture;
}

namespace hall {

class CameraRawImage : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::ui::RawImage> rawImage;

    void Start() override;

    const std::shared_ptr<engine::RenderTexture>& renderTexture() const { return renderTexture_; }

private:
    std::shared_ptr<engine::RenderTexture> renderTexture_;
};

}  // namespace hall
