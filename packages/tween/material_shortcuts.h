#pragma once
// Ready-made tweens of a material's colour properties (the material is their target).
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "packages/tween/tween.h"

namespace tween {

// Fades the alpha of the colour property `property` to `endValue` over `duration` seconds,
// leaving its red, green and blue to whoever else changes them.
// Null (no tween) when the material has no such colour.
std::shared_ptr<Tween> DOFade(engine::Material& material, float endValue, const std::string& property, float duration);
// Tweens every channel of the colour property `property`. Null when the material has no such colour.
std::shared_ptr<Tween> DOColor(engine::Material& material, engine::Color endValue, const std::string& property,
                               float duration);

}  // namespace tween
