#pragma once
// TextGradient: a mesh effect that colours every glyph quad with a colour gradient, top to bottom
// or left to right, cutting the quad into one band per pair of neighbouring keys.
#include <vector>

#include "engine/core/color_gradient.h"
#include "engine/ui/mesh_effect.h"

namespace hall {

class TextGradient : public engine::ui::BaseMeshEffect {
public:
    engine::Gradient gradientColor;
    bool isVertical = true;
    bool isMultiplyTextColor = false;

    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    void ModifyVertices(engine::ui::VertexHelper& vh);

    engine::ui::UIVertex multiplyColor(engine::ui::UIVertex vertex, const engine::Color& color) const;
    engine::ui::UIVertex CreateVertexByTime(const engine::ui::UIVertex& start, const engine::ui::UIVertex& end,
                                            float time) const;
    // Per channel (a * b) >> 8, so 255 * 255 gives 254.
    static engine::Color32 Multiply(engine::Color32 a, engine::Color32 b);

private:
    std::vector<engine::ui::UIVertex> stream_, out_;
};

}  // namespace hall
