#pragma once
// A UI panel's margin on wide screens: wider than the reference phone's aspect, the panel's rect
// narrows by a fixed inset (half at each side) and the scripts hear the inset; it adapts again
// whenever the screen size changes. Placed by scene data; not visible to scripts.
#include "engine/core/component.h"

namespace hall {

class AdaptScreenListener : public engine::Behaviour {
public:
    float DESIGN_WIDTH = 1136;
    float DESIGN_HEIGHT = 640;
    static constexpr float SPECIAL_WIDHT = 1791;
    static constexpr float SPRECAL_HEIGHT = 828;
    static constexpr float DELTA_PIXEL = 90;
    float limitScsle = 0;
    float screenWidth = 0;
    float screenHeight = 0;

    void Start() override;
    void Update() override;
    // Throws when the object has no UI rect.
    void ResetSize();
};

}  // namespace hall
