#pragma once
// Ready-made tweens of a material's colour properties.
#include <memory>
#include <string>

#include "engine/render/material.h"
#include "packages/tween/tween.h"

namespace tween {

// Fades the alpha of the colour property `property` to `endValue` over `duration` seconds,
// leaving its red, green and blue to whoever else changes them. The material is the target.
// Null (no tween) when the material has no such colour.
std::shared_ptr<Tween> DOFade(engine::Material& material, float endValue, const std::string& property, float duration);

}  // namespace tween
