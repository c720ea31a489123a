/*
 * Queues layout roots and graphics as they are marked, and works the queues off in two frame
 * phases, layout before graphics. Registering also installs the frame hooks, so no separate setup
 * call is needed. Each pass swaps its queue into a second vector first, so that marks made while
 * it runs land in the live queue and do not disturb the iteration.
 */
#include "engine/ui/canvas_update_registry.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/player_hook.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_batcher.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
struct Queues {
    std::vector<Ref<RectTransform>> layouts;
    std::vector<Ref<RectTransform>> layoutsSwap;
    std::vector<Ref<Graphic>> graphics;
    std::vector<Ref<Graphic>> graphicsSwap;
};

Queues& Q() {
    // Allocated once and never deleted, so static destruction at exit cannot remove the queues
    // under late callers.
    static auto* q = new Queues();  // used until exit
    return *q;
}

PlayerHook& LayoutHook() {
    static auto* h = new PlayerHook(FramePhase::UILayout, 0, [] {
        // Root canvases follow the screen (and their scalers) before anything is laid out in them.
        int w = Screen::width(), h = Screen::height();
        if (w > 0 && h > 0) Canvas::UpdateRootCanvases(w, h, Screen::dpi());
        CanvasUpdateRegistry::PerformLayout();
    });
    return *h;
}

PlayerHook& GraphicsHook() {
    static auto* h = new PlayerHook(FramePhase::UIGraphics, 0, [] { CanvasUpdateRegistry::PerformGraphics(); });
    return *h;
}
}  // namespace

void CanvasUpdateRegistry::EnsureHooked() {
    CanvasBatcher::Register();
    // A new player: what was queued belonged to the old world.
    if (LayoutHook().Ensure()) Q().layouts.clear();
    if (GraphicsHook().Ensure()) Q().graphics.clear();
}

void CanvasUpdateRegistry::RegisterLayout(RectTransform* root) {
    if (!root) return;
    EnsureHooked();
    // A linear search keeps each root queued once; graphics use their queued_ flag for the same
    // purpose.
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
    auto& q = Q();
    // Rects the pass itself moves mark their roots again; those roots are being laid out now,
    // so the marks are dropped. Roots marked for other reasons wait for the next frame.
    q.layoutsSwap.clear();
    q.layoutsSwap.swap(q.layouts);
    for (std::size_t i = 0; i < q.layoutsSwap.size(); ++i) {
        RectTransform* root = q.layoutsSwap[i].get();
        // Roots destroyed or deactivated since they were marked are skipped and not queued again.
        if (!root || !root->gameObject() || !root->gameObject()->activeInHierarchy()) continue;
        LayoutRebuilder::Rebuild(*root);
    }
    auto& again = q.layouts;
    // If A and B were laid out and the live queue now holds A and C, A is dropped and C stays for
    // the next pass.
    again.erase(std::remove_if(again.begin(), again.end(),
                               [&](const Ref<RectTransform>& r) {
                                   for (const auto& done : q.layoutsSwap)
                                       if (done.raw() == r.raw()) return true;
                                   return false;
                               }),
                again.end());
    q.layoutsSwap.clear();
}

void CanvasUpdateRegistry::PerformGraphics() {
    auto& q = Q();
    q.graphicsSwap.clear();
    q.graphicsSwap.swap(q.graphics);
    for (auto& ref : q.graphicsSwap) {
        Graphic* g = ref.get();
        if (!g) continue;
        // Cleared before the work, so a change made during the rebuild can queue the graphic
        // again.
        g->queued_ = false;
        // An inactive graphic leaves the queue with its dirty flags still set.
        if (!g->IsActive()) continue;
        if (g->materialDirty_) {
            // The flag is reset before UpdateMaterial so that a mark made inside it is not lost.
            g->materialDirty_ = false;
            g->UpdateMaterial();
            g->MarkBatch();
        }
        if (g->verticesDirty_) g->UpdateGeometry();
    }
    q.graphicsSwap.clear();
}

}  // namespace engine::ui
