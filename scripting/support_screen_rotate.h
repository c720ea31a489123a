#pragma once
// Settles the screen orientation when its scene starts and tells the scripts whether the
// screen is portrait; with auto-rotation it re-applies the allowed orientations half a second
// later.
#include "engine/core/component.h"
#include "engine/core/screen.h"

namespace hall {

enum class SupportScreenRotate_Orientations {
    AutoRotation = 0,
    LandscapeLeft = 1,
    LandscapeRight = 2,
    Portrait = 3,
    PortraitUpsideDown = 4
};

class SupportScreenRotate : public engine::Behaviour {
public:
    SupportScreenRotate_Orientations Orientation = SupportScreenRotate_Orientations::AutoRotation;
    bool Portrait = true;
    bool PortraitUpsideDown = true;
    bool LandscapeRight = false;
    bool LandscapeLeft = false;

    void Awake() override;
    void Start() override;

private:
    void ReFixRotate();

    bool _initFinish = false;
    engine::ScreenOrientation _orientation = engine::ScreenOrientation::AutoRotation;
    bool _needReFixRotate = false;
};

}  // namespace hall
