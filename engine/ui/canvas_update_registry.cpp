#include "engine/ui/canvas_update_registry.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/core/player_hook.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
struct Queues {
    std::vector<Ref<RectTransform>> layouts;
    std::vector<Ref<Graphic>> graphics;
    std::vector<Ref<Graphic>> graphicsSwap;
};

Queues& Q() {
    static auto* q = new Queues();  // used until exit
    return *q;
}

PlayerHook& LayoutHook() {
    static auto* h = new PlayerHook(FramePhase::UILayout, 0, [] { CanvasUpdateRegistry::PerformLayout(); });
    return *h;
}

PlayerHook& GraphicsHook() {
    static auto* h = new PlayerHook(FramePhase::UIGraphics, 0, [] { CanvasUpdateRegistry::PerformGraphics(); });
    return *h;
}
}  // namespace

void CanvasUpdateRegistry::EnsureHooked() {
    // A new player: what was queued belonged to the old world.
    if (LayoutHook().Ensure()) Q().layouts.clear();
    if (GraphicsHook().Ensure()) Q().graphics.clear();
}

void CanvasUpdateRegistry::RegisterLayout(RectTransform* root) {
    if (!root) return;
    EnsureHooked();
    for (auto& r : Q().layouts)
        if (r.raw() == root) return;
    Q().layouts.emplace_back(root);
}

void CanvasUpdateRegistry::RegisterGraphic(Graphic* g) {
    if (!g || g->queued_) return;
    EnsureHooked();
    g->queued_ = true;
    Q().graphics.emplace_back(g);
}

void CanvasUpdateRegistry::PerformUpdate() {
    PerformLayout();
    PerformGraphics();
}

void CanvasUpdateRegistry::PerformLayout() {
    // Filled in with the layout system.
}

void CanvasUpdateRegistry::PerformGraphics() {
    auto& q = Q();
    q.graphicsSwap.clear();
    q.graphicsSwap.swap(q.graphics);
    for (auto& ref : q.graphicsSwap) {
        Graphic* g = ref.get();
        if (!g) continue;
        g->queued_ = false;
        if (!g->IsActive()) continue;
        if (g->materialDirty_) {
            g->materialDirty_ = false;
            g->UpdateMaterial();
            g->MarkBatch();
        }
        if (g->verticesDirty_) g->UpdateGeometry();
    }
    q.graphicsSwap.clear();
}

}  // namespace engine::ui
