/*
 * A script only has to write InitOrder: Start applies it, and Update applies it again whenever it
 * differs from the order last applied. UIDepth reads its settings in Start alone, so later changes
 * to them have no effect.
 */
#include "ui/sorting_order.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"

namespace hall {

void SortLayerReset::ResetSortLayer(int iorder) {
    // Both fields take the new value, so Update does not repeat a direct call in the next frame.
    InitOrder = _lastOrder = iorder;
    if (auto* canvas = gameObject()->GetComponent<engine::ui::Canvas>()) {
        canvas->set_sortingOrder(InitOrder);
        return;
    }
    auto* canvas = gameObject()->AddComponent<engine::ui::Canvas>();
    canvas->set_overrideSorting(true);
    canvas->set_sortingOrder(InitOrder);
    gameObject()->AddComponent<engine::ui::GraphicRaycaster>();
}

void SortLayerReset::Start() { ResetSortLayer(InitOrder); }

void SortLayerReset::Update() {
    if (InitOrder != _lastOrder) ResetSortLayer(InitOrder);
}

void UIDepth::Start() {
    if (isUI) {
        auto* canvas = gameObject()->GetComponent<engine::ui::Canvas>();
        if (!canvas) canvas = gameObject()->AddComponent<engine::ui::Canvas>();
        canvas->set_overrideSorting(true);
        canvas->set_sortingOrder(order);
        return;
    }
    for (auto* r : gameObject()->GetComponentsInChildren<engine::Renderer>()) r->set_sortingOrder(order);
}

}  // namespace hall
