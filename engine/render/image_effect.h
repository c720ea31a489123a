#pragma once
// The camera's image-effect hook: behaviours of this kind on a camera's object get the camera's
// picture in `source` and must draw the result into `destination` (usually with Graphics::Blit).
// Several effects chain in component order. `destination` null means the camera's final target.
#include "engine/core/component.h"

namespace engine {

class RenderTexture;

class ImageEffect : public Behaviour {
public:
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace engine
