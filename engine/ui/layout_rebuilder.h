#pragma once
// Layout rebuilds: a changed rect marks the nearest layout root above it; the UI layout phase
// computes those roots' sizes (horizontal, then vertical) and places their children.
namespace engine::ui {

class RectTransform;

class LayoutRebuilder {
public:
    // Marks the layout that `rect` takes part in for the next layout pass.
    static void MarkLayoutForRebuild(RectTransform* rect);
    // Lays out `rect`'s subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
    // The rect whose rebuild covers `rect`: the outermost of the layout groups directly above
    // it, or `rect` itself when it has a layout controller; null when no layout concerns it.
    static RectTransform* LayoutRoot(RectTransform* rect);
    // Sizes (horizontal, then vertical), placing children after each axis.
    static void Rebuild(RectTransform& root);
};

}  // namespace engine::ui
