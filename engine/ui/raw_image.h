#pragma once
// RawImage: draws any texture (a render texture too) over its rect, through a uv rectangle.
#include <memory>

#include "engine/core/geometry.h"
#include "engine/ui/maskable_graphic.h"

namespace engine::ui {

class RawImage : public MaskableGraphic {
public:
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t);
    // The part of the texture drawn, in texture coordinates (0, 0, 1, 1 for all of it).
    const Rect& uvRect() const { return uvRect_; }
    void set_uvRect(const Rect& r);

    // The texture, else the material's main texture, else the white texture.
    Texture* mainTexture() const override;
    // The uv rectangle's size in texture pixels.
    void SetNativeSize() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine::ui
