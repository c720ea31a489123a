#pragma once
// A fixed scene for drawing tests: two lit cubes that cut into each other (depth), seen by a
// perspective camera, under an overlay canvas (a half-transparent panel, a textured quad and a
// masked bar). Its UI is a hand-made draw list, so the renderer is tested on its own.
#include <memory>

#include "engine/render/draw_list.h"

namespace engine {
class Mesh;
class Texture2D;
}  // namespace engine

namespace render_test {

std::shared_ptr<engine::Mesh> MakeCube(float size);
// A 4x4 checker of two colours.
std::shared_ptr<engine::Texture2D> MakeChecker();

struct LitScene {
    std::shared_ptr<engine::Texture2D> checker;
    engine::UIDrawList ui;
};

// Builds the scene into the current player and registers its canvas; keep the result alive
// while drawing.
std::unique_ptr<LitScene> BuildLitScene(int width, int height);

// Appends a quad (pixels, y up) to a draw list as its own command.
void AddQuad(engine::UIDrawList& list, float x, float y, float w, float h, engine::Color32 color,
             std::shared_ptr<const engine::Texture2D> texture = nullptr, engine::StencilOp op = engine::StencilOp::None,
             std::uint8_t ref = 0);

}  // namespace render_test
