#pragma once
// What the UI hands the renderer: one vertex and index buffer per canvas and the commands that
// draw ranges of it. Elements with the same texture, material, clip and stencil share one
// command (neighbours, and on overlay canvases also elements that nothing between them covers),
// so draw calls follow state changes, not elements.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/math.h"

namespace engine {

class Texture;
class Material;
class Camera;

// 28 bytes: world-space position, straight (not premultiplied) colour, two texture coordinates.
struct DrawVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
};

// Masks nest through the stencil buffer. A mask at depth d draws with Push (stencil d-1 -> d),
// its children with Test (stencil == d), and after them the mask draws again with Pop (d -> d-1).
enum class StencilOp : std::uint8_t { None, Test, Push, Pop };

// Pixels of the render target, y up from the bottom-left corner.
struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const ScissorRect&) const = default;
};

struct DrawCommand {
    std::shared_ptr<const Texture> texture;    // null: the white texture (render textures too)
    std::shared_ptr<const Material> material;  // null: the default UI material
    bool scissorEnabled = false;
    ScissorRect scissor;
    StencilOp stencilOp = StencilOp::None;
    std::uint8_t stencilRef = 0;
    bool colorWrite = true;  // false for a mask whose graphic is hidden
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UIDrawList {
    std::vector<DrawVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand> commands;

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
};

// One canvas's share of a frame. Overlay canvases (camera null) are in screen pixels and draw
// after every camera; camera canvases draw after their camera's scene.
struct CanvasBatch {
    const UIDrawList* list = nullptr;
    Camera* camera = nullptr;
    // Where camera canvases sit among the camera's billboards.
    int sortingOrder = 0;
    float planeDistance = 0;
};

}  // namespace engine
