/*
 * Combines what the layout elements on one object report into a single min, preferred or flexible
 * size per axis, and tells whether the object opts out of layout. The size getters share one scan
 * over the components and differ in the value they read. Nothing is cached, so each call scans
 * again.
 */
#include "engine/ui/layout_utility.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

namespace {
template <class Get>
float Property(const RectTransform& rect, Get get, float fallback) {
    GameObject* go = rect.gameObject();
    if (!go) return fallback;
    float value = fallback;
    int best = -2147483647;
    for (const auto& c : go->components()) {
        auto* e = ComponentCast<ILayoutElement>(c.get());
        if (!e) continue;
        if (auto* b = ComponentCast<Behaviour>(c.get()); b && !b->isActiveAndEnabled()) continue;
        float v = get(*e);
        // A negative value means the element leaves this size unset, so one of lower priority can
        // still supply it.
        if (v < 0) continue;
        int p = e->layoutPriority();
        // Values 50, 30 and 45 at priorities 0, 1 and 1 give 50, then 30, then 45: priority beats
        // size, and size decides only between equals.
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best && v > value) {
            value = v;
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                     : Property(
                           rect, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    float pref = axis == 0 ? Property(
                                 rect, [](ILayoutElement& e) { return e.preferredWidth(); }, 0)
                           : Property(
                                 rect, [](ILayoutElement& e) { return e.preferredHeight(); }, 0);
    // A min of 80 with a preferred 60 gives 80.
    return std::max(GetMinSize(rect, axis), pref);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : Property(
                           rect, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    GameObject* go = rect.gameObject();
    if (!go) return false;
    for (const auto& c : go->components()) {
        auto* i = ComponentCast<ILayoutIgnorer>(c.get());
        if (!i) continue;
        if (auto* b = ComponentCast<Behaviour>(c.get()); b && !b->isActiveAndEnabled()) continue;
        // One active ignorer is enough, whatever the others say.
        if (i->ignoreLayout()) return true;
    }
    return false;
}

}  // namespace engine::ui
