#pragma once
// The event system's raycasters for scene colliders: the camera on the same object turns the
// pointer into a ray; PhysicsRaycaster hits 3D colliders, Physics2DRaycaster 2D ones, nearest
// first, within the camera's culling mask and far plane.
#include "engine/ui/base_raycaster.h"

namespace engine {

class PhysicsRaycaster : public ui::BaseRaycaster {
public:
    int eventMask = ~0;
    void Raycast(ui::PointerEventData& eventData, std::vector<ui::RaycastResult>& resultAppendList) override;
    Camera* eventCamera() const override;

protected:
    virtual bool flat() const { return false; }
};

class Physics2DRaycaster : public PhysicsRaycaster {
protected:
    bool flat() const override { return true; }
};

}  // namespace engine
