#pragma once
// Ready-made tweens of a UI graphic's colour (the graphic is their target).
#include <memory>

#include "engine/ui/graphic.h"
#include "packages/tween/tweener.h"

namespace tween {

// Every channel, alpha included.
std::shared_ptr<ColorTweener> DOColor(engine::ui::Graphic& g, engine::Color to, float duration);
// Alpha only: red, green and blue stay whoever else sets them.
std::shared_ptr<FloatTweener> DOFade(engine::ui::Graphic& g, float alpha, float duration);

}  // namespace tween
