/*
 * Dims an image while it is pressed, and offsets a node from its starting position by smoothed
 * device acceleration. Start captures the rest values, so each Update computes a fresh position
 * and offsets never add up.
 */
#include "ui/touch_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"

namespace hall {

void ImageColor::Start() {
    if (auto* num = transform()->Find("Num")) img = num->gameObject()->GetComponent<engine::ui::Image>();
}

void ImageColor::OnPointerDown(engine::ui::PointerEventData&) {
    if (img) img->set_color({1, 1, 1, 0.4f});
}

void ImageColor::OnPointerUp(engine::ui::PointerEventData&) {
    if (img) img->set_color({1, 1, 1, 1});
}

void GravityEffect::Start() {
    _target = transform();
    rangeWidth = std::max(rangeWidth, 0.0f);
    rangeHeight = std::max(rangeHeight, 0.0f);
    _position = _basePosition = transform()->localPosition();
    _currAccelY = _baseAccelY = engine::Input::acceleration().y;
    _currAccelX = 0;
}

void GravityEffect::Update() {
    if (!_target) return;
    const engine::Vector3 a = engine::Input::acceleration();
    auto follow = [this](float& c, float target) {
        // Gaps of 0.01 or less are ignored so that sensor jitter does not move the node.
        if (std::fabs(target - c) > _ignoreAccel) c += (target - c) * smooth;
    };
    follow(_currAccelX, a.x);
    follow(_currAccelY, a.y);
    _currAccelX = std::clamp(_currAccelX, -0.3f, 0.3f);
    _currAccelY = std::clamp(_currAccelY, _baseAccelY - 0.2f, _baseAccelY + 0.2f);
    const float dx = (_currAccelX / 0.3f) * rangeWidth;
    // The lean is measured from the tilt held at Start. At the 0.2 limit a rangeHeight of 30 gives
    // an offset of 40.
    const float dy = rangeHeight * (_currAccelY - _baseAccelY) / 0.15f;
    _target->set_localPosition(
        {_basePosition.x + (isReverseX ? -dx : dx), _basePosition.y + (isReverseY ? -dy : dy), _position.z});
}

}  // namespace hall
