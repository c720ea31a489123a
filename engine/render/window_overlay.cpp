/*
 * Keeps the single overlay callback in a function-local static and calls it afresh on each query,
 * answering null when none is set.
 */
#include "engine/render/window_overlay.h"

namespace engine {
namespace {
WindowOverlaySource& Source() {
    static WindowOverlaySource source;
    return source;
}
}  // namespace

void SetWindowOverlay(WindowOverlaySource source) { Source() = std::move(source); }

const UIDrawList* CurrentWindowOverlay() { return Source() ? Source()() : nullptr; }

}  // namespace engine
