#pragma once
// RectTransform: a transform laid out as a rectangle relative to its parent's rectangle.
//
// The corners of the rectangle follow the anchors (fractions of the parent's rect) plus
// `sizeDelta`; `anchoredPosition` is the pivot's offset from the anchor reference point, the
// point between the anchors that the pivot selects. The local position and the anchored position
// are tied by
//     localPosition.xy = parentRect.min + parentRect.size * Lerp(anchorMin, anchorMax, pivot)
//                        + anchoredPosition
// (a parent without a rect counts as a zero-size rect at its origin). When the parent's rect
// changes the anchored position is kept and the local position follows.
#include <array>

#include "engine/core/geometry.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() : Transform(true) {}

    Vector2 anchorMin() const { return anchorMin_; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void set_anchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void set_pivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void set_sizeDelta(Vector2 v);
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void set_anchoredPosition(Vector2 v);
    Vector3 anchoredPosition3D() const { return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z}; }
    void set_anchoredPosition3D(const Vector3& v);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // The rectangle in local space (its origin at the pivot).
    Rect rect() const;
    // The parent's rect, or a zero rect when the parent is not a rect transform.
    Rect parentRect() const;

    // Sets `sizeDelta` on one axis so the rect is `size` long with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rect to one edge of the parent, `inset` from it and `size` long.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(std::array<Vector3, 4>& corners) const;
    void GetWorldCorners(std::array<Vector3, 4>& corners) const;

    // Moves the local position back to what the anchored position and the parent's rect say.
    void ForceUpdateRectTransforms();

protected:
    void OnTransformChanged() override;
    void OnParentChanged() override;
    void TakeOver(Transform& old) override;

private:
    Vector2 AnchorReference() const;
    // Places the local position from the anchored position (without reading it back).
    void ApplyAnchoredPosition();
    // Size, pivot or anchors changed: components hear it, children follow, layout is marked.
    void DimensionsChanged();
    // The parent's rect changed; `sizeChanged` when its size changed (not only its position).
    void ParentRectChanged(bool sizeChanged);
    // The rect moved in the canvas (the batch of its canvas redraws).
    void MarkMoved();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_;
    bool applying_ = false;            // writing the local position ourselves
    Transform* parentSeen_ = nullptr;  // to tell a new parent from a sibling move
    Ref<Canvas> movedCanvas_;          // the canvas MarkMoved last found, at movedVersion_
    std::uint64_t movedVersion_ = ~std::uint64_t{0};
};

// The object's rect transform, or null when it has a plain transform.
inline RectTransform* AsRect(Transform* t) { return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr; }

}  // namespace engine::ui
