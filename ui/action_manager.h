#pragma once
// TALMOREX_ActionManager: one-call actions for scripts (move, scale, fade and turn an object with
// the tween library's defaults and call back when done; make a UI subtree appear; pause an
// object's tweens; set an image's colour; switch a button; vibrate). No state: `inst` is the
// instance scripts use, further instances behave the same. Main thread only.
#include <memory>
#include <string>

#include "binding/handles.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine::ui {
class Image;
}

namespace hall {

class TALMOREX_ActionManager {
public:
    static std::shared_ptr<TALMOREX_ActionManager> inst();

    // The four tweens: nothing at all for a nil `obj`; `callback` runs when the tween completes,
    // if it is still alive then. Durations are used as given.
    void MoveTo(engine::Transform* obj, engine::Vector3 dstPos, float dTime, lua::Function callback);
    void ScaleTo(engine::Transform* obj, engine::Vector3 scale, float dTime, lua::Function callback);
    // `opacity` is the alpha itself (1 is opaque). Without a graphic on `obj` a tween that changes
    // nothing keeps the timing and still calls back.
    void FadeTo(engine::Transform* obj, int opacity, float dTime, lua::Function callback);
    // Turns by `angle` about the object's own axes, on top of its present rotation.
    void RotateTo(engine::Transform* obj, engine::Vector3 angle, float dTime, lua::Function callback);
    // Pauses every tween whose target is `obj` (not fades: their target is the graphic).
    void Pause(engine::Transform* obj);
    // Calls `rpCallback`, then makes the subtree at `outUiName` below the host object appear over
    // `dTime` and hides every object in it that carries an animator.
    void UIFadeOut(const std::string& outUiName, float dTime, lua::Function rpCallback = {});
    void SetAlpha(engine::ui::Image* img, float r, float g, float b, float a);
    void SetBtnEnable(engine::Transform* tf, bool b = true);
    void SetBtnCompEnable(engine::Transform* tf, bool b = true);
    float GetBattery() const { return 1.0f; }
    void PlayShakeEff();
};

// Adds the class to the binding's global-class step.
void RegisterActionManagerBinding();

}  // namespace hall
