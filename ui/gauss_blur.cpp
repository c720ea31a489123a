#include "ui/gauss_blur.h"

#include <algorithm>

#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace hall {

void GaussBlur::OnRenderImage(engine::RenderTexture* source, engine::RenderTexture* destination) {
    // Without a material the picture passes unchanged (drawing nothing would leave the camera black).
    if (!_Material || !source) {
        engine::Graphics::Blit(source, destination);
        return;
    }
    // A shift outside the width of the size would be undefined; a texture keeps at least a pixel.
    const int shift = std::clamp(downSample, 0, 30);
    const int w = std::max(source->width() >> shift, 1);
    const int h = std::max(source->height() >> shift, 1);
    auto* rt1 = engine::RenderTexture::GetTemporary(w, h, 0, source->format());
    auto* rt2 = engine::RenderTexture::GetTemporary(w, h, 0, source->format());
    engine::Graphics::Blit(source, rt1);
    for (int i = 0; i < iteration; ++i) {
        _Material->SetFloat("_BlurRadius", BlurRadius);
        engine::Graphics::Blit(rt1, rt2, _Material.get());
        engine::Graphics::Blit(rt2, rt1, _Material.get());
    }
    engine::Graphics::Blit(rt1, destination);
    engine::RenderTexture::ReleaseTemporary(rt1);
    engine::RenderTexture::ReleaseTemporary(rt2);
}

}  // namespace hall
