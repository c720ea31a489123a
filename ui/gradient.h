#pragma once
// Gradient (the component, not the engine's colour gradient): colours a whole UI text from
// bottomColor at its lowest point to topColor at its highest.
#include <vector>

#include "engine/ui/mesh_effect.h"

namespace hall {

class Gradient : public engine::ui::BaseMeshEffect {
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color bottomColor{0, 0, 0, 1};

    void ModifyMesh(engine::ui::VertexHelper& vh) override;
    void ApplyGradient(std::vector<engine::ui::UIVertex>& vertexList, int start, int end);

private:
    std::vector<engine::ui::UIVertex> stream_;
};

}  // namespace hall
