#pragma once
// GaussBlur: a camera image effect that blurs the picture at a reduced size, ping-ponging it
// between two temporary textures through the blur material.
#include <memory>

#include "engine/render/image_effect.h"

namespace engine {
class Material;
}

namespace hall {

class GaussBlur : public engine::ImageEffect {
public:
    float BlurRadius = 1;
    int downSample = 2;  // the size is shifted right by this many bits
    int iteration = 3;   // each runs two passes
    std::shared_ptr<engine::Material> _Material;

    void OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) override;
};

}  // namespace hall
