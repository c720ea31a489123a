/*
 * Turns changes to masking or clipping into a dirty material, skipping a maskable setting that
 * stays the same.
 */
#include "engine/ui/maskable_graphic.h"

namespace engine::ui {

void MaskableGraphic::set_maskable(bool on) {
    if (on == maskable_) return;
    maskable_ = on;
    RecalculateMasking();
}

void MaskableGraphic::RecalculateMasking() { SetMaterialDirty(); }
void MaskableGraphic::RecalculateClipping() { SetMaterialDirty(); }

}  // namespace engine::ui
