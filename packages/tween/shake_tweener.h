#pragma once
// A shake of a vector (position, scale or Euler angles): waypoints zig-zag around the start value,
// each going back roughly opposite the last (turned by up to `randomness` degrees), their size
// fading from full strength to none; the value ends where it started. Waypoints come from the
// engine's seeded random source when the shake starts.
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "packages/tween/transform_shortcuts.h"
#include "packages/tween/tween.h"

namespace tween {

class ShakeTweener final : public Tween {
public:
    ShakeTweener(std::function<engine::Vector3()> getter, std::function<void(engine::Vector3)> setter, float duration,
                 const ShakeSettings& settings);
    const std::vector<engine::Vector3>& waypoints() const { return points_; }

protected:
    void Startup() override;
    void Apply(float p, int) override;

private:
    std::function<engine::Vector3()> getter_;
    std::function<void(engine::Vector3)> setter_;
    ShakeSettings settings_;
    engine::Vector3 start_;
    std::vector<engine::Vector3> points_;  // offsets from the start, first and last zero
};

}  // namespace tween
