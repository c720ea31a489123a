#pragma once
// The seam through which the UI layer hands its canvases to the frame renderer: the renderer
// sits below the UI, so the UI registers a source and the renderer asks it once a frame, after
// the UI rebuild, for every canvas's draw list in draw order.
#include <functional>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

using CanvasSource = std::function<void(int screenWidth, int screenHeight, std::vector<CanvasBatch>& out)>;

// One source at a time; an empty function removes it.
void SetCanvasSource(CanvasSource source);
// Fills `out` (cleared first) from the source; nothing when none is set.
void CollectCanvases(int screenWidth, int screenHeight, std::vector<CanvasBatch>& out);

}  // namespace engine
