/*
 * Decides whether the mask is in effect, filters raycasts by its rect, and tells the canvases and
 * maskable graphics concerned when the mask changes.
 */
#include "engine/ui/mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine::ui {

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
    if (!IsActive()) return false;
    Graphic* g = graphic();
    return g && g->IsActive();
}

void Mask::set_showMaskGraphic(bool on) {
    if (on == showMaskGraphic_) return;
    showMaskGraphic_ = on;
    Changed();
}

bool Mask::IsRaycastLocationValid(Vector2 sp, Camera* cam) const {
    // A mask that is not in effect filters nothing, so the point passes.
    if (!MaskEnabled()) return true;
    auto* rt = AsRect(transform());
    return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, sp, cam);
}

void Mask::Changed() {
    GameObject* go = gameObject();
    if (!go) return;
    if (Canvas* c = Canvas::Find(transform())) c->MarkBatchDirty();
    // Override-sorting canvases below batch alone and may sit under the mask.
    for (Canvas* c : go->GetComponentsInChildren<Canvas>()) c->MarkBatchDirty();
    for (auto* g : go->GetComponentsInChildren<MaskableGraphic>()) g->RecalculateMasking();
}

void Mask::OnEnable() { Changed(); }
// Changed does not test whether the mask is enabled, so the graphics it stops clipping are
// refreshed too.
void Mask::OnDisable() { Changed(); }

}  // namespace engine::ui
