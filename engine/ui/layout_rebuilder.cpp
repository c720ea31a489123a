#include "engine/ui/layout_rebuilder.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

bool Active(Component* c) {
    auto* b = ComponentCast<Behaviour>(c);
    return !b || b->isActiveAndEnabled();
}

bool HasActiveGroup(const RectTransform& rt) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (ComponentCast<LayoutGroup>(c.get()) && Active(c.get())) return true;
    return false;
}

bool HasActiveController(const RectTransform& rt) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (ComponentCast<ILayoutController>(c.get()) && Active(c.get())) return true;
    return false;
}

// Inputs bottom-up: a group's sizes come from its children's.
void CalculateInputs(RectTransform& rt, bool horizontal) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& kid : rt.childObjects())
        if (auto* k = AsRect(kid->transform())) CalculateInputs(*k, horizontal);
    for (const auto& c : go->components()) {
        auto* e = ComponentCast<ILayoutElement>(c.get());
        if (!e || !Active(c.get())) continue;
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Placement top-down: a group sets its children's rects before they place theirs.
void SetLayout(RectTransform& rt, bool horizontal) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return;
    for (const auto& c : go->components()) {
        auto* l = ComponentCast<ILayoutController>(c.get());
        if (!l || !Active(c.get())) continue;
        if (horizontal)
            l->SetLayoutHorizontal();
        else
            l->SetLayoutVertical();
    }
    for (const auto& kid : rt.childObjects())
        if (auto* k = AsRect(kid->transform())) SetLayout(*k, horizontal);
}

}  // namespace

RectTransform* LayoutRebuilder::LayoutRoot(RectTransform* rect) {
    if (!rect) return nullptr;
    // The outermost of the consecutive groups above the rect lays it out.
    RectTransform* root = rect;
    for (auto* p = AsRect(root->parent()); p && HasActiveGroup(*p); p = AsRect(p->parent())) root = p;
    if (root == rect && !HasActiveController(*rect)) return nullptr;
    return root;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (RectTransform* root = LayoutRoot(rect)) CanvasUpdateRegistry::RegisterLayout(root);
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
    CalculateInputs(root, true);
    SetLayout(root, true);
    CalculateInputs(root, false);
    SetLayout(root, false);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) Rebuild(*rect);
}

}  // namespace engine::ui
