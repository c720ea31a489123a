/*
 * Folds the alpha and input flags of enabled groups up the hierarchy on demand, and announces each
 * change to whatever depends on them. The setters and enable callbacks all end in Changed, which
 * notifies the UI behaviours below and marks canvases for rebatching.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_cast.h"

namespace engine::ui {

// Starts at t itself; alphas multiply and flags are ANDed, so 0.5 under a parent's 0.8 gives 0.4.
CanvasGroup::Effect CanvasGroup::Resolve(const Transform* t) {
    Effect e;
    for (const Transform* x = t; x; x = x->parent()) {
        GameObject* go = x->gameObject();
        if (!go) continue;
        bool stop = false;
        for (const auto& c : go->components()) {
            auto* g = ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->isActiveAndEnabled()) continue;
            e.alpha *= g->alpha_;
            e.interactable = e.interactable && g->interactable_;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts_;
            stop = stop || g->ignoreParentGroups_;
        }
        // Tested after all components of the object, so a group that ignores its parents still
        // counts, as does another group beside it.
        if (stop) break;
    }
    return e;
}

void CanvasGroup::Changed() {
    GameObject* go = gameObject();
    if (!go) return;
    go->VisitSubtree(true, [](Component* c) {
        if (auto* b = ComponentCast<UIBehaviour>(c)) b->OnCanvasGroupChanged();
        return true;
    });
    if (Canvas* c = Canvas::Find(transform())) c->MarkBatchDirty();
    // Nested canvases that override sorting batch on their own.
    go->VisitSubtree(false, [](Component* c) {
        if (auto* canvas = ComponentCast<Canvas>(c)) canvas->MarkBatchDirty();
        return true;
    });
}

void CanvasGroup::set_alpha(float a) {
    a = Mathf::Clamp01(a);
    // Compared after clamping, so setting 3 on a group already at 1 rebuilds nothing.
    if (a == alpha_) return;
    alpha_ = a;
    Changed();
}

void CanvasGroup::set_interactable(bool on) {
    if (on == interactable_) return;
    interactable_ = on;
    Changed();
}

void CanvasGroup::set_blocksRaycasts(bool on) {
    if (on == blocksRaycasts_) return;
    blocksRaycasts_ = on;
    Changed();
}

void CanvasGroup::set_ignoreParentGroups(bool on) {
    if (on == ignoreParentGroups_) return;
    ignoreParentGroups_ = on;
    Changed();
}

void CanvasGroup::OnEnable() { Changed(); }
void CanvasGroup::OnDisable() { Changed(); }

}  // namespace engine::ui
