/*
 * Finds the rect whose layout covers a changed one, queues it with the canvas update registry, and
 * runs the layout walks. A mark climbs through consecutive active layout groups and registers the
 * root it reaches instead of the changed rect. A rebuild gathers inputs from the leaves up and
 * places rects from the root down, first for widths and then for heights.
 */
#include "engine/ui/layout_rebuilder.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {

// A component that is not a Behaviour has no enabled switch, so it counts as active.
bool Active(Component* c) {
    auto* b = ComponentCast<Behaviour>(c);
    return !b || b->isActiveAndEnabled();
}

bool HasActiveGroup(const RectTransform& rt) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (c.get() != &rt && ComponentCast<LayoutGroup>(c.get()) && Active(c.get())) return true;
    return false;
}

// Wider than the group test: a controller on the rect itself can make it a root, but only groups
// extend the climb in LayoutRoot.
bool HasActiveController(const RectTransform& rt) {
    GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (c.get() != &rt && ComponentCast<ILayoutController>(c.get()) && Active(c.get())) return true;
    return false;
}

// Inputs bottom-up: a group's sizes come from its children's.
void CalculateInputs(RectTransform& rt, bool horizontal) {
    GameObject* go = rt.gameObject();
    // An inactive object cuts off its whole subtree.
    if (!go || !go->activeInHierarchy()) return;
    // By index: element and controller code may change the hierarchy as it runs.
    const auto& kids = rt.childObjects();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (auto* k = AsRect(kids[i]->transform())) CalculateInputs(*k, horizontal);
    const auto& comps = go->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        auto* e = ComponentCast<ILayoutElement>(c);
        if (!e || !Active(c)) continue;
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
    const auto& comps = go->components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        auto* l = ComponentCast<ILayoutController>(c);
        if (!l || !Active(c)) continue;
        if (horizontal)
            l->SetLayoutHorizontal();
        else
            l->SetLayoutVertical();
    }
    const auto& kids = rt.childObjects();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (auto* k = AsRect(kids[i]->transform())) SetLayout(*k, horizontal);
}

}  // namespace

RectTransform* LayoutRebuilder::LayoutRoot(RectTransform* rect) {
    if (!rect) return nullptr;
    // The outermost of the consecutive groups above the rect lays it out.
    RectTransform* root = rect;
    // For an item in an inner group, inside an outer group, inside a plain panel, root ends at the
    // outer group. The panel stops the climb even if another group sits above it.
    for (auto* p = AsRect(root->parent()); p && HasActiveGroup(*p); p = AsRect(p->parent())) root = p;
    if (root == rect && !HasActiveController(*rect)) return nullptr;
    return root;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (RectTransform* root = LayoutRoot(rect)) CanvasUpdateRegistry::RegisterLayout(root);
}

void LayoutRebuilder::Rebuild(RectTransform& root) {
    // The order matters: widths are placed before vertical inputs are gathered, so an element can
    // work out its height from its final width.
    CalculateInputs(root, true);
    SetLayout(root, true);
    CalculateInputs(root, false);
    SetLayout(root, false);
}

// Starts at the given rect itself, without climbing to its layout root.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect) Rebuild(*rect);
}

}  // namespace engine::ui
