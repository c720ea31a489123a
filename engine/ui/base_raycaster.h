#pragma once
// BaseRaycaster: what the event system asks for the objects under a pointer. The graphic
// raycaster answers for a canvas; physics raycasters for scene colliders join through the same
// seam. Enabled raycasters are listed in the order they were enabled.
#include <climits>
#include <vector>

#include "engine/ui/event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace engine::ui {

class BaseRaycaster : public UIBehaviour {
public:
    ~BaseRaycaster() override;

    // Appends this raycaster's hits at the pointer, in its own front-first order.
    virtual void Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) = 0;
    // The camera the hits are seen through (null for overlay canvases).
    virtual Camera* eventCamera() const = 0;
    // Orders raycasters that share no camera: higher first (INT_MIN when it does not apply).
    virtual int sortOrderPriority() const { return INT_MIN; }
    virtual int renderOrderPriority() const { return INT_MIN; }
    // The outermost raycaster above this one (itself when none); hits of nested canvases compare
    // by depth only under the same root.
    BaseRaycaster* rootRaycaster() const;

    static const std::vector<BaseRaycaster*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
