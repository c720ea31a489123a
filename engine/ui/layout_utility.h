#pragma once
// What a rect's layout elements say together: for each size, the value of the highest-priority
// element that sets it (the largest among equals); preferred is never below min.
namespace engine::ui {

class RectTransform;

struct LayoutUtility {
    // axis 0: width, 1: height.
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
    static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
    static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
    static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
    static float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
    static float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
    // True when an enabled layout ignorer on the object says to skip it.
    static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine::ui
