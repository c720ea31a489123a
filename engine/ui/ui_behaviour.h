#pragma once
// UIBehaviour: the base of UI components. The rect transform, the canvas hierarchy and canvas
// groups tell the components on an object about their changes through these callbacks.
#include "engine/core/component.h"

namespace engine::ui {

class UIBehaviour : public Behaviour {
public:
    // Enabled and on an active object.
    virtual bool IsActive() const { return isActiveAndEnabled(); }

    // The object's rect changed size, pivot or anchors.
    virtual void OnRectTransformDimensionsChange() {}
    // The object (or an ancestor) moved to another parent or sibling place.
    virtual void OnTransformParentChanged() {}
    // A canvas above the object was added, removed, enabled or disabled.
    virtual void OnCanvasHierarchyChanged() {}
    // A canvas group on the object or above it changed.
    virtual void OnCanvasGroupChanged() {}
};

}  // namespace engine::ui
