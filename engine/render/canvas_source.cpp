/*
 * Keeps the one registered canvas source in a function-local static, built on first use, and has
 * it fill the caller's list.
 */
#include "engine/render/canvas_source.h"

namespace engine {
namespace {
CanvasSource& Source() {
    static CanvasSource source;
    return source;
}
}  // namespace

void SetCanvasSource(CanvasSource source) { Source() = std::move(source); }

void CollectCanvases(int screenWidth, int screenHeight, std::vector<CanvasBatch>& out) {
    out.clear();
    if (Source()) Source()(screenWidth, screenHeight, out);
}

}  // namespace engine
