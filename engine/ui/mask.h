#pragma once
// Mask: clips the graphics below it to its own graphic's shape through the stencil buffer.
// Masks nest: each level draws its graphic where the level above passed, and only there do its
// children draw.
#include "engine/ui/graphic.h"

namespace engine::ui {

class Mask : public UIBehaviour, public ICanvasRaycastFilter {
public:
    // False: the mask's own graphic only shapes the stencil and is not seen.
    bool showMaskGraphic() const { return showMaskGraphic_; }
    void set_showMaskGraphic(bool on);

    // The graphic on the same object, or null (then the mask does nothing).
    Graphic* graphic() const;
    // Enabled, on an active object, with an active graphic.
    bool MaskEnabled() const;

    // Raycasts pass only inside the mask's rect.
    bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) const override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();
    bool showMaskGraphic_ = true;
};

}  // namespace engine::ui
