#pragma once
// Batching: each sorting canvas (a root, or a nested canvas that overrides sorting) turns its
// graphics' cached meshes into one reused draw list, with canvas-group alpha and renderer colours
// applied and masks as stencil levels. Graphics draw in hierarchy order wherever they overlap;
// on an overlay canvas one that overlaps nothing drawn since an earlier command of its state
// joins that command, so draw calls follow state changes that show, not the hierarchy's. A canvas
// is rebatched only when something in it changed; the frame renderer collects the lists in
// sorting order.
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::ui {

class Canvas;

class CanvasBatcher {
public:
    // Registers the canvas source with the frame renderer (idempotent).
    static void Register();
    // What the canvas source does: brings canvases up to date for a screen of that size and
    // appends their batches in drawing order.
    static void Collect(int screenWidth, int screenHeight, std::vector<CanvasBatch>& out);
    // Rebuilds one sorting canvas's draw list now.
    static void Rebuild(Canvas& canvas);
    // Sorting canvases rebatched since the process started (tests of dirty tracking).
    static long rebuildCount();
};

}  // namespace engine::ui
