#pragma once
// What layout groups ask of the elements they arrange, and what they are themselves. Values
// below zero mean "not set" for min, preferred and flexible sizes.
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Called before the sizes are read: horizontal first, then vertical.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // When several elements on one object answer, the highest priority wins.
    virtual int layoutPriority() const { return 0; }
};

// Sets the rects of its children (layout groups) or of its own object.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Elements a layout group should skip.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

// Sizes set by hand for the object's rect, overriding what its graphics report (priority 1).
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignoreLayout_; }
    void set_ignoreLayout(bool on);
    float minWidth() const override { return minWidth_; }
    void set_minWidth(float v);
    float minHeight() const override { return minHeight_; }
    void set_minHeight(float v);
    float preferredWidth() const override { return preferredWidth_; }
    void set_preferredWidth(float v);
    float preferredHeight() const override { return preferredHeight_; }
    void set_preferredHeight(float v);
    float flexibleWidth() const override { return flexibleWidth_; }
    void set_flexibleWidth(float v);
    float flexibleHeight() const override { return flexibleHeight_; }
    void set_flexibleHeight(float v);
    int layoutPriority() const override { return layoutPriority_; }
    void set_layoutPriority(int p);

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

private:
    void SetDirty();
    bool ignoreLayout_ = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
    int layoutPriority_ = 1;
};

}  // namespace engine::ui
