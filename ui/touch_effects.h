#pragma once
// Small touch and tilt effects: a graphic that never catches touches, a press tint on the child
// "Num" image, and a tilt parallax that moves the node with the device's acceleration.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine::ui {
class Image;
}

namespace hall {

class IgnoreRaycast : public engine::Behaviour, public engine::ui::ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(engine::Vector2, engine::Camera*) const override { return false; }
};

class ImageColor : public engine::Behaviour,
                   public engine::ui::IPointerDownHandler,
                   public engine::ui::IPointerUpHandler {
public:
    void Start() override;
    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;

private:
    engine::Ref<engine::ui::Image> img;
};

class GravityEffect : public engine::Behaviour {
public:
    float smooth = 0.3f;
    float rangeWidth = 0;
    float rangeHeight = 0;
    bool isReverseX = false;
    bool isReverseY = false;

    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Transform> _target;
    float _currAccelX = 0, _currAccelY = 0, _baseAccelY = 0;
    float _ignoreAccel = 0.01f;
    engine::Vector3 _basePosition, _position;
};

}  // namespace hall
