#include "scripting/support_screen_rotate.h"

#include "engine/core/input.h"
#include "scripting/notification_hubs.h"

namespace hall {

using engine::Screen;
using engine::ScreenOrientation;

namespace {
bool IsPortrait(ScreenOrientation o) {
    return o == ScreenOrientation::Portrait || o == ScreenOrientation::PortraitUpsideDown;
}
bool IsLandscape(ScreenOrientation o) {
    return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight;
}
}  // namespace

void SupportScreenRotate::Awake() {
    switch (Orientation) {
        case SupportScreenRotate_Orientations::LandscapeLeft: _orientation = ScreenOrientation::LandscapeLeft; break;
        case SupportScreenRotate_Orientations::LandscapeRight: _orientation = ScreenOrientation::LandscapeRight; break;
        case SupportScreenRotate_Orientations::Portrait: _orientation = ScreenOrientation::Portrait; break;
        case SupportScreenRotate_Orientations::PortraitUpsideDown:
            _orientation = ScreenOrientation::PortraitUpsideDown;
            break;
        default: _orientation = ScreenOrientation::AutoRotation; break;
    }
}

void SupportScreenRotate::Start() {
    int rotateType = 0;
    if (_orientation != ScreenOrientation::AutoRotation) {
        if (Screen::orientation() != _orientation) Screen::set_orientation(_orientation);
        rotateType = IsPortrait(_orientation) ? 1 : 0;
    } else {
        _needReFixRotate = true;
        const bool portraitKind = Portrait || PortraitUpsideDown;
        const bool landscapeKind = LandscapeLeft || LandscapeRight;
        if (portraitKind && !landscapeKind) {
            if (!IsPortrait(Screen::orientation())) {
                Screen::set_orientation(engine::Input::deviceOrientation() ==
                                                engine::DeviceOrientation::PortraitUpsideDown
                                            ? ScreenOrientation::PortraitUpsideDown
                                            : ScreenOrientation::Portrait);
            }
            rotateType = 1;
        } else if (landscapeKind && !portraitKind) {
            if (!IsLandscape(Screen::orientation())) {
                Screen::set_orientation(engine::Input::deviceOrientation() == engine::DeviceOrientation::LandscapeRight
                                            ? ScreenOrientation::LandscapeRight
                                            : ScreenOrientation::LandscapeLeft);
            }
        }
    }
    if (TALMOREX_NotificationToLua::OnSupportScreenRotate)
        TALMOREX_NotificationToLua::OnSupportScreenRotate(rotateType);
    StartRoutine([](SupportScreenRotate* self) -> engine::Routine {
        co_await engine::WaitForSeconds{0.5f};
        self->ReFixRotate();
    }(this));
}

void SupportScreenRotate::ReFixRotate() {
    if (_initFinish || !_needReFixRotate) return;
    _initFinish = true;
    Screen::set_orientation(_orientation);
    Screen::set_autorotateToPortrait(Portrait);
    Screen::set_autorotateToPortraitUpsideDown(PortraitUpsideDown);
    Screen::set_autorotateToLandscapeLeft(LandscapeLeft);
    Screen::set_autorotateToLandscapeRight(LandscapeRight);
}

}  // namespace hall
