/*
 * Plays a shake as straight lines between random offsets added to a start value. Startup reads
 * that value and builds the offsets once; Apply then only finds the segment for the progress and
 * interpolates, so it relies on Startup having run.
 */
#include "packages/tween/shake_tweener.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/quaternion.h"
#include "engine/core/random.h"

namespace tween {

using engine::Vector3;

ShakeTweener::ShakeTweener(std::function<Vector3()> getter, std::function<void(Vector3)> setter, float duration,
                           const ShakeSettings& settings)
    : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), settings_(settings) {
    // With linear progress each zig lasts equally long; the fading is already in the waypoints.
    SetEase(Ease::Linear);
}

void ShakeTweener::Startup() {
    start_ = getter_();
    // At least two zigs, so that one real offset exists and the fade below never divides by zero.
    int zigs =
        std::max(2, static_cast<int>(std::lround(static_cast<float>(std::max(1, settings_.vibrato)) * duration())));
    points_.assign(1, Vector3{});
    float randomness = std::clamp(settings_.randomness, 0.0f, 180.0f);
    Vector3 dir{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
                engine::Random::Range(-1.0f, 1.0f)};
    dir = dir.normalized();
    // A zero direction would leave the whole shake still.
    if (dir == Vector3{}) dir = Vector3::right();
    for (int i = 1; i < zigs; ++i) {
        if (i > 1) {
            // Back the other way, turned by up to `randomness` about a random axis.
            Vector3 axis =
                Vector3{engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f), 1}.normalized();
            float turn = engine::Random::Range(-randomness, randomness);
            dir = engine::Quaternion::AngleAxis(turn, axis) * -dir;
        }
        // With vibrato 10 over 0.5 seconds there are 5 zigs, and the four offsets get 1, 0.75, 0.5
        // and 0.25 of the strength.
        float fade = 1 - static_cast<float>(i - 1) / static_cast<float>(zigs - 1);
        points_.push_back(Vector3::Scale(dir, settings_.strength) * fade);
    }
    points_.push_back(Vector3{});
}

void ShakeTweener::Apply(float p, int) {
    const float segments = static_cast<float>(points_.size() - 1);
    float x = std::clamp(p, 0.0f, 1.0f) * segments;
    // The cap keeps i + 1 in range at p = 1, where f becomes 1 and the last zero offset is
    // reached.
    auto i = std::min(static_cast<std::size_t>(x), points_.size() - 2);
    float f = x - static_cast<float>(i);
    Vector3 offset = points_[i] + (points_[i + 1] - points_[i]) * f;
    Vector3 v = start_ + offset;
    if (settings_.snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    setter_(v);
}

}  // namespace tween
