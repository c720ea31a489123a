/*
 * Keeps a rect's anchored position and its local position in step, and spreads changes of size or
 * place. Changes to anchors, pivot or anchored position are written to the local position, while a
 * local position set from elsewhere is read back into the anchored one; applying_ tells the two
 * directions apart. A change of dimensions notifies the object's components, then its children,
 * then marks the layout and the canvas batch. Sizes are derived from the parent on demand, so the
 * fields must be updated before any of this runs.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/component_cast.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

namespace {
// Not clamped: a pivot outside 0 to 1 gives a point beyond the anchors.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

Rect RectTransform::parentRect() const {
    auto* p = AsRect(parent());
    return p ? p->rect() : Rect{};
}

// Recomputed through the ancestors on each call. With a parent 200 wide, anchors 0 and 1,
// sizeDelta -20 and pivot 0.5, the width is 180 and x is -90.
Rect RectTransform::rect() const {
    Rect pr = parentRect();
    float w = pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x;
    float h = pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y;
    return {-pivot_.x * w, -pivot_.y * h, w, h};
}

// Depends on the parent's rect, the anchors and the pivot, but not on sizeDelta. For a parent
// spanning -100 to 100, anchors 0.25 and 0.75 and pivot 0, x is -50.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = parentRect();
    return {pr.x + pr.width * Lerp(anchorMin_.x, anchorMax_.x, pivot_.x),
            pr.y + pr.height * Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
}

void RectTransform::ApplyAnchoredPosition() {
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    Vector3 want{ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z};
    if (want == lp) return;
    // While this is set, OnTransformChanged leaves the anchored position alone; reading it back
    // could add rounding error.
    applying_ = true;
    set_localPosition(want);
    applying_ = false;
}

void RectTransform::OnTransformChanged() {
    if (!applying_) {
        Vector2 ref = AnchorReference();
        anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
    }
    MarkMoved();
}

void RectTransform::OnParentChanged() {
    if (parent() == parentSeen_) {
        // A sibling move: only the draw and layout order changed.
        LayoutRebuilder::MarkLayoutForRebuild(this);
        MarkMoved();
        return;
    }
    // The old parent's layout and batch lose this child.
    if (auto* old = AsRect(parentSeen_); old && old->gameObject()) {
        // This rect's own mark climbs from its new parent, so the old one needs a mark of its own.
        LayoutRebuilder::MarkLayoutForRebuild(old);
        old->MarkMoved();
    }
    parentSeen_ = parent();
    // The local position already holds the new place; read the anchored position back from it.
    Vector2 ref = AnchorReference();
    anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
    // The whole subtree may now belong to another canvas, group or layout.
    if (GameObject* go = gameObject()) {
        go->VisitSubtree(true, [](Component* c) {
            if (auto* b = ComponentCast<UIBehaviour>(c)) b->OnTransformParentChanged();
            return true;
        });
    }
    DimensionsChanged();
}

void RectTransform::TakeOver(Transform& old) {
    Transform::TakeOver(old);
    // Recorded so that a later OnParentChanged under the same parent counts as a sibling move.
    parentSeen_ = parent();
    // A plain transform's place becomes the anchored position against the parent's rect.
    Vector2 ref = AnchorReference();
    anchoredPosition_ = {localPosition().x - ref.x, localPosition().y - ref.y};
    // Children measured against a zero rect until now: their parent has a size.
    for (const auto& kid : childObjects())
        if (auto* rt = AsRect(kid->transform())) rt->ParentRectChanged(true);
}

void RectTransform::MarkMoved() {
    Canvas* c = movedCanvas_.get();
    // Looks the canvas up again when the hierarchy has changed or the cached canvas is gone.
    // Finding none is remembered too, until the version moves on.
    if (movedVersion_ != Transform::HierarchyVersion() || (!c && movedCanvas_.raw())) {
        c = Canvas::Find(this);
        movedCanvas_ = c;
        movedVersion_ = Transform::HierarchyVersion();
    }
    if (c) c->MarkBatchDirty();
}

void RectTransform::DimensionsChanged() {
    // By index: the callbacks are free to add components or children.
    if (GameObject* go = gameObject()) {
        const auto& comps = go->components();
        for (std::size_t i = 0; i < comps.size(); ++i)
            if (auto* b = ComponentCast<UIBehaviour>(comps[i].get())) b->OnRectTransformDimensionsChange();
    }
    const auto& kids = childObjects();
    for (std::size_t i = 0; i < kids.size(); ++i)
        if (auto* rt = AsRect(kids[i]->transform())) rt->ParentRectChanged(true);
    LayoutRebuilder::MarkLayoutForRebuild(this);
    MarkMoved();
}

void RectTransform::ParentRectChanged(bool sizeChanged) {
    ApplyAnchoredPosition();
    // Only stretched axes change size with the parent.
    bool stretches = anchorMin_.x != anchorMax_.x || anchorMin_.y != anchorMax_.y;
    // A child whose anchors coincide on both axes has only been moved, so the walk ends there.
    if (sizeChanged && stretches) DimensionsChanged();
}

void RectTransform::set_anchorMin(Vector2 v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    ApplyAnchoredPosition();
    DimensionsChanged();
}

void RectTransform::set_anchorMax(Vector2 v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    ApplyAnchoredPosition();
    DimensionsChanged();
}

void RectTransform::set_pivot(Vector2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    ApplyAnchoredPosition();
    DimensionsChanged();
}

void RectTransform::set_sizeDelta(Vector2 v) {
    if (v == sizeDelta_) return;
    // The local position stays as it is: the rect grows or shrinks around its pivot.
    sizeDelta_ = v;
    DimensionsChanged();
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    if (v == anchoredPosition_) return;
    anchoredPosition_ = v;
    ApplyAnchoredPosition();
}

void RectTransform::set_anchoredPosition3D(const Vector3& v) {
    anchoredPosition_ = {v.x, v.y};
    Vector2 ref = AnchorReference();
    Vector3 want{ref.x + v.x, ref.y + v.y, v.z};
    // Compares the local position, not the anchored one, so a change of z alone still gets
    // through.
    if (want == localPosition()) return;
    applying_ = true;
    set_localPosition(want);
    applying_ = false;
}

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x), anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::set_offsetMin(Vector2 v) {
    // Taken before either write, since both setters change offsetMin. With pivot 0.5, sizeDelta
    // 100 and position 0, moving offsetMin from -50 to -30 gives size 80 and position 10;
    // offsetMax stays at 50.
    Vector2 d = v - offsetMin();
    set_sizeDelta(sizeDelta_ - d);
    set_anchoredPosition(anchoredPosition_ + Vector2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
}

void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    set_sizeDelta(sizeDelta_ + d);
    // The position shifts by the pivot's share of the change, which keeps offsetMin where it was.
    set_anchoredPosition(anchoredPosition_ + Vector2{d.x * pivot_.x, d.y * pivot_.y});
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    // The anchors already contribute their share of the parent: for size 150, a parent 200 wide
    // and anchors 0 and 0.5, sizeDelta becomes 50.
    Rect pr = parentRect();
    Vector2 sd = sizeDelta_;
    if (axis == Axis::Horizontal)
        sd.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    set_sizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.0f : 0.0f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
    (axis ? amin.y : amin.x) = a;
    (axis ? amax.y : amax.x) = a;
    (axis ? sd.y : sd.x) = size;
    // The position runs from the edge to the pivot. With inset 10, size 50 and pivot 0.5 it is 35
    // from the left or bottom, and -35 from the right or top.
    float p = axis ? pivot_.y : pivot_.x;
    (axis ? ap.y : ap.x) = end ? -inset - size * (1 - p) : inset + size * p;
    // Written straight to the fields so that listeners hear one change, with all four values in
    // place, instead of one per setter.
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    ApplyAnchoredPosition();
    DimensionsChanged();
}

void RectTransform::GetLocalCorners(std::array<Vector3, 4>& corners) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0};
    corners[1] = {r.xMin(), r.yMax(), 0};
    corners[2] = {r.xMax(), r.yMax(), 0};
    corners[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(std::array<Vector3, 4>& corners) const {
    GetLocalCorners(corners);
    Matrix4x4 m = localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
}

// Does nothing when the local position already matches.
void RectTransform::ForceUpdateRectTransforms() { ApplyAnchoredPosition(); }

}  // namespace engine::ui
