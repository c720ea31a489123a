#pragma once
// Text for the immediate-mode GUI: measured and laid out with the engine's text generator in the
// built-in font, and kept across frames by text, size and box, so a steady GUI lays nothing out
// again. Entries not used for a few frames are dropped.
#include <string_view>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/imgui/gui_style.h"
#include "engine/ui/ui_vertex.h"

namespace engine {
class Texture;
}

namespace engine::gui_text {

// Width and height of the text without padding; `wrapWidth` > 0 wraps at that width.
Vector2 Measure(std::string_view text, int fontSize, float wrapWidth);
// Quads of the text laid out in a box of `size` with its alignment, relative to the box's
// top-left corner, y up (four vertices per quad). Null when nothing can be laid out.
const std::vector<ui::UIVertex>* Layout(std::string_view text, int fontSize, bool wrap, TextAnchor alignment,
                                        Vector2 size);
// The texture the quads sample.
const Texture* AtlasTexture();
// Ends a frame: forgets what the last few frames did not use.
void EndFrame();
void Clear();

}  // namespace engine::gui_text
