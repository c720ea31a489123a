#pragma once
// Layout groups: place their active children (those not ignoring layout) in a row or a column.
// Along the row, children get their min size, then up to their preferred size, then share what
// is left by their flexible sizes; across it each fills the group or keeps its preferred size.
#include <vector>

#include "engine/ui/layout_element.h"
#include "engine/ui/text_anchor.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr int horizontal() const { return left + right; }
    constexpr int vertical() const { return top + bottom; }
    constexpr bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
public:
    const RectOffset& padding() const { return padding_; }
    void set_padding(const RectOffset& p);
    TextAnchor childAlignment() const { return childAlignment_; }
    void set_childAlignment(TextAnchor a);

    // The sizes the group reports to its own parent.
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    void CalculateLayoutInputHorizontal() override;

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;
    void OnTransformParentChanged() override { SetDirty(); }

protected:
    RectTransform* rect() const;
    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    // 0 left/top, 0.5 centre, 1 right/bottom along `axis`.
    float AlignmentOnAxis(int axis) const;
    // Where content of that size (padding excluded) starts along `axis`, from the left or top.
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetTotals(int axis, float min, float preferred, float flexible);
    // Places the child `pos` from the group's left (axis 0) or top (axis 1) edge, `size` long
    // (its current size when negative).
    static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size = -1);
    void SetDirty();
    template <class T>
    void SetProperty(T& field, const T& value) {
        if (field == value) return;
        field = value;
        SetDirty();
    }

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
    std::vector<RectTransform*> children_;  // refreshed by each horizontal input pass
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void set_spacing(float s) { SetProperty(spacing_, s); }
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    void set_childForceExpandWidth(bool on) { SetProperty(forceExpand_[0], on); }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void set_childForceExpandHeight(bool on) { SetProperty(forceExpand_[1], on); }
    bool childControlWidth() const { return controlSize_[0]; }
    void set_childControlWidth(bool on) { SetProperty(controlSize_[0], on); }
    bool childControlHeight() const { return controlSize_[1]; }
    void set_childControlHeight(bool on) { SetProperty(controlSize_[1], on); }

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
    float spacing_ = 0;
    bool forceExpand_[2] = {true, true};
    bool controlSize_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace engine::ui
