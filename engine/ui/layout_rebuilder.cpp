#include "engine/ui/layout_rebuilder.h"

#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect) return;
    CanvasUpdateRegistry::RegisterLayout(rect);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform*) {}

}  // namespace engine::ui
